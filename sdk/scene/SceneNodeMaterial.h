// The scene node that puts one material into the scene graph, so that models, spheres, scatter nodes and other
// materials can refer to it by uid. Its name is its material's name. Scatter nodes may be attached to it by uid;
// the bind pass finds them.
#pragma once

#include <cstdint>

#include "sdk/material/Material.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneNodeMaterial : public SceneNode {
 public:
  // Holds a new diffuse material named "Material"; the node's own name field stays empty.
  SceneNodeMaterial();
  ~SceneNodeMaterial() override;

  int32_t getType() const override { return NODE_TYPE_MATERIAL; }
  // Renames the held material; the node's own name field never changes.
  void setName(const String& name) override;
  // The held material's name (the node's own name field when it holds none).
  const String& getName() const override;
  // A default node with this node's uid, name, flags and update serial; the material itself is not copied.
  Reference<SceneNode> clone() const override;
  // Puts the map's nodes in place of the material and medium nodes the held material refers to.
  void remapReferences(const UIDNodeMap& map) override;
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Offsets the own and scatter uids, binds the scatter nodes, then hands the pass to the held material.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override;
  bool referencesNode(const SceneNode* node) const override;
  // The scatter uids, the scatter nodes' dependency uids, then the held material's.
  Vector<uint32_t> getDependencyUIDs() const override;
  // Only uid and name are compared (after a note on the console).
  bool doIsEqual(const SceneNode& other) const override;

  // The material a node holds when it is a material node; null otherwise or when unbound.
  static const Material* getHeldMaterial(const SceneNode* node);

  Reference<Material> material;
  // Uids of the attached scatter nodes; new entries are "none".
  Vector<uint32_t> scatter_uids;
  // The scatter nodes found for scatter_uids, in the same order. Not counted references: the scatter nodes live
  // as children of the root.
  Vector<SceneNode*> scatter_nodes;

 private:
  void bindScatterNodes();
};

}  // namespace Zorvan
