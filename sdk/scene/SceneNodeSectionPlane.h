// A clipping plane through a point with a normal; with cull_geometry it cuts away the geometry on one side.
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNode.h"
#include "utils/math/VectorTypes.h"

namespace Zorvan {

class SceneNodeSectionPlane : public SceneNode {
 public:
  // Through the origin, normal (1, 0, 0), enabled and culling; the name stays empty until the builder sets it.
  SceneNodeSectionPlane();
  ~SceneNodeSectionPlane() override;

  int32_t getType() const override { return NODE_TYPE_SECTION_PLANE; }
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  // enabled is not written.
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Offsets the uid; nothing else.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  // Uid, name, point, normal and cull_geometry; enabled takes no part.
  bool doIsEqual(const SceneNode& other) const override;

  Vec3d point{0.0, 0.0, 0.0};
  Vec3d normal{1.0, 0.0, 0.0};
  bool enabled = true;
  bool cull_geometry = true;
};

}  // namespace Zorvan
