// What the material-model suites share: a material holder node that writes, visits and answers for its material
// the way the scene's material node does.
#pragma once

#include <functional>
#include <string>

#include "sdk/material/Material.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/streams/BufferOStream.h"
#include "tests/support/NodeXml.h"

namespace testsupport {

// Stands in for the scene's material node by handing most calls straight to its material. It keeps
// no second copy that getName could return, and cloning gives an empty reference.
class MaterialHolderNode : public Zorvan::SceneNode {
 public:
  explicit MaterialHolderNode(const Reference<Zorvan::Material>& material) : material(material) {}

  int32_t getType() const override { return Zorvan::NODE_TYPE_MATERIAL; }
  // The node's name is its material's.
  void setName(const Zorvan::String& name) override {
    // The base class is told first, then the material. getName reads only the material, so without
    // the second assignment the node would still answer with the old name.
    SceneNode::setName(name);
    material->name = name;
  }
  const Zorvan::String& getName() const override { return material->name; }
  Reference<SceneNode> clone() const override { return Reference<SceneNode>(); }
  void remapReferences(const UIDNodeMap&) override {}
  void writeXML(Zorvan::OStream& stream, unsigned depth, const Zorvan::WriteOptions& options) const override {
    Zorvan::writeOpenTag(stream, depth, "material");
    // The uid element appears only when references go by uid; the name is written in both modes.
    if (options.referencesByUID) Zorvan::writeUIntElement(stream, depth + 1, "uid", getUID());
    Zorvan::writeStringElement(stream, depth + 1, "name", getName());
    material->writeXML(stream, depth, options);
    Zorvan::writeCloseTag(stream, depth, "material");
  }
  void doVisit(Zorvan::NodeVisitor& visitor) override {
    // An offset visit moves the node's own uid here, then the material gets the same visitor to
    // move the uids it stores.
    if (visitor.kind == Zorvan::VISIT_OFFSET_UIDS) setUID(Zorvan::offsetUID(getUID(), visitor.uidOffset));
    material->visit(visitor, this);
  }
  uint32_t getMaxLayerIndex() const override { return material->getMaxLayerIndex(); }
  bool referencesNode(const SceneNode* node) const override { return material->referencesNode(node); }
  Zorvan::Vector<uint32_t> getDependencyUIDs() const override { return material->getDependencyUIDs(); }
  bool doIsEqual(const SceneNode& other) const override { return SceneNode::doIsEqual(other); }

  // Must not be null, since the name, visit and write methods use it unchecked.
  Reference<Zorvan::Material> material;
};

}  // namespace testsupport
