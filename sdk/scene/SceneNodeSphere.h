// An analytic sphere: a radius, a motion path of keys and a material node referred to by uid.
#pragma once

#include <cstdint>

#include "sdk/scene/KeyFrame.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneNodeSphere : public SceneNode {
 public:
  // Named "Sphere", radius 1, no keys, no material.
  SceneNodeSphere();
  ~SceneNodeSphere() override;

  int32_t getType() const override { return NODE_TYPE_SPHERE; }
  // An unbound copy: keys, radius and the stored material uid.
  Reference<SceneNode> clone() const override;
  // Puts the map's material node in place of the bound one.
  void remapReferences(const UIDNodeMap& map) override;
  // The material is always written by uid.
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Binds the material while unbound, hands the dependency pass to it, bounds the sphere along its keys
  // (ZorvanException with the path's message when they form no path) and offsets the uids.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  // True only for the bound material node.
  bool referencesNode(const SceneNode* node) const override;
  // The material's identity alone.
  Vector<uint32_t> getDependencyUIDs() const override;
  // Only uid and name are compared (after a note on the console).
  bool doIsEqual(const SceneNode& other) const override;

  void setMaterialUID(const uint32_t& uid) { material_uid = uid; }
  void setMaterial(const Reference<SceneNodeMaterial>& node) { material = node; }

  Vector<KeyFrame> keyframes;
  double radius = 1.0;
  Reference<SceneNodeMaterial> material;
  uint32_t material_uid = NO_UID;

 private:
  void bind();
  void growBounds(VisitorBounds& bounds) const;
};

}  // namespace Zorvan
