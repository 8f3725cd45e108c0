// What the material-model suites share: the text a writer puts into a stream, and a material holder node that
// writes, visits and answers for its material the way the scene's material node does.
#pragma once

#include <functional>
#include <string>

#include "sdk/material/Material.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/BufferOStream.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {

class MaterialHolderNode : public SceneNode {
 public:
  explicit MaterialHolderNode(const Reference<Material>& material) : material(material) {}

  int32_t getType() const override { return NODE_TYPE_MATERIAL; }
  // The node's name is its material's.
  void setName(const String& name) override {
    SceneNode::setName(name);
    material->name = name;
  }
  const String& getName() const override { return material->name; }
  Reference<SceneNode> clone() const override { return Reference<SceneNode>(); }
  void remapReferences(const UIDNodeMap&) override {}
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override {
    writeOpenTag(stream, depth, "material");
    if (options.referencesByUID) writeUIntElement(stream, depth + 1, "uid", getUID());
    writeStringElement(stream, depth + 1, "name", getName());
    material->writeXML(stream, depth, options);
    writeCloseTag(stream, depth, "material");
  }
  void doVisit(NodeVisitor& visitor) override {
    if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
    material->visit(visitor, this);
  }
  uint32_t getMaxLayerIndex() const override { return material->getMaxLayerIndex(); }
  bool referencesNode(const SceneNode* node) const override { return material->referencesNode(node); }
  Vector<uint32_t> getDependencyUIDs() const override { return material->getDependencyUIDs(); }
  bool doIsEqual(const SceneNode& other) const override { return SceneNode::doIsEqual(other); }

  Reference<Material> material;
};

}  // namespace Zorvan
