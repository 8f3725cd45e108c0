// Distributes copies of one geometry node (a mesh or a parametric surface) over a target object, with a density,
// a random seed and materials of its own. The geometry and the materials are referred to by uid and bound by the
// bind pass; a material node that lists the scatter records itself in extra_uid.
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneNodeScatter : public SceneNode {
 public:
  // Named "Scatter <n>", n counting the scatter nodes made by the process.
  SceneNodeScatter();
  ~SceneNodeScatter() override;

  int32_t getType() const override { return NODE_TYPE_SCATTER; }
  // Not supported: prints a note and returns null.
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  // The bound materials are written by their uids; extra_uid and view_culling are not written.
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Binds the geometry and the materials (each only while unbound) and offsets all uids.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  // geometry_uid, then material_uids.
  Vector<uint32_t> getDependencyUIDs() const override;
  // Only uid and name are compared (after a note on the console).
  bool doIsEqual(const SceneNode& other) const override;

  String shader;
  uint32_t geometry_uid = NO_UID;
  Vector<uint32_t> material_uids;
  uint32_t target_object_uid = NO_UID;
  // The material node that lists this scatter; set by that node's bind pass, neither written nor read.
  uint32_t extra_uid = NO_UID;
  Reference<SceneNode> geometry;
  Vector<Reference<SceneNodeMaterial>> materials;
  double density = 0.0;
  int32_t seed = 0;
  bool view_culling = false;

 private:
  void bind();
};

}  // namespace Zorvan
