/*
 * Ties a sphere to its material through a stored uid and, once bound, a reference; where both
 * exist, writing and dependency listing prefer the uid of the bound node. The visitor passes drive
 * the rest: binding looks the material up through the root, the dependency pass is forwarded to
 * the material, and the bounds pass grows the visitor's box by the space the sphere covers along
 * its keys.
 */
#include "sdk/scene/SceneNodeSphere.h"

#include <cstdio>

#include "sdk/scene/MotionBounds.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/TransformPath.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/math/Matrix3f.h"

namespace Zorvan {

SceneNodeSphere::SceneNodeSphere() { setName(String("Sphere")); }

SceneNodeSphere::~SceneNodeSphere() = default;

// The material reference is not copied, so the copy is unbound and a bind pass on it resolves
// material_uid afresh. If the original was given its material by setMaterial alone, the copy has
// just the stored uid to go by.
Reference<SceneNode> SceneNodeSphere::clone() const {
  Reference<SceneNodeSphere> copy(new SceneNodeSphere());
  copyBaseFieldsTo(*copy);
  copy->keyframes = keyframes;
  copy->radius = radius;
  copy->material_uid = material_uid;
  return Reference<SceneNode>(copy);
}

// Does nothing while unbound, or when the map has no entry, a null entry or a node that is not a
// material. material_uid keeps its old value; written output still follows the replacement,
// because writeXML asks the bound node first.
void SceneNodeSphere::remapReferences(const UIDNodeMap& map) {
  if (!material) return;
  const Reference<SceneNode>* replacement = map.find(material->getUID());
  if (!replacement || replacement->isNull() || (*replacement)->getType() != NODE_TYPE_MATERIAL) return;
  if (auto* node = dynamic_cast<SceneNodeMaterial*>(replacement->get())) material = Reference<SceneNodeMaterial>(node);
}

void SceneNodeSphere::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "sphere");
  writeUIDAndName(stream, depth + 1);
  for (const KeyFrame& key : keyframes) writeKeyframeElement(key, stream, depth + 1);
  writeDoubleElement(stream, depth + 1, "radius", radius);
  writeUIntElement(stream, depth + 1, "material_uid", material ? material->getUID() : material_uid);
  writeCloseTag(stream, depth, "sphere");
}

void SceneNodeSphere::doVisit(NodeVisitor& visitor) {
  switch (visitor.kind) {
    case VISIT_BIND_UIDS:
      if (!material) bind();
      break;
    case VISIT_GATHER_DEPENDENCIES:
      if (material) {
        // A local reference keeps the material node alive for the whole call, even if the visit
        // were to change this sphere's own reference.
        const Reference<SceneNodeMaterial> node = material;
        node->doVisit(visitor);
      }
      break;
    case VISIT_COMPUTE_BOUNDS:
      growBounds(visitor.bounds);
      break;
    case VISIT_OFFSET_UIDS:
      setUID(offsetUID(getUID(), visitor.uidOffset));
      material_uid = offsetUID(material_uid, visitor.uidOffset);
      break;
    default:
      break;
  }
}

// Called only while no material is bound. The assignment is the last step, so any of the three
// errors leaves the sphere unbound and a later pass can try again.
void SceneNodeSphere::bind() {
  SceneNodeRoot* root = findRoot();
  if (!root) throw ZorvanException(String("While binding sphere material: root node was NULL"));
  SceneNode* found = root->findNodeByUID(material_uid);
  if (!found) throw ZorvanException(String("Failed to find material for UID ") + toString(material_uid));
  auto* node = found->getType() == NODE_TYPE_MATERIAL ? dynamic_cast<SceneNodeMaterial*>(found) : nullptr;
  if (!node) throw ZorvanException(String("Referenced node did not have type SceneNodeMaterial"));
  material = Reference<SceneNodeMaterial>(node);
}

// Builds the box of a sphere at the origin, moves it along the path made from the keys, and merges
// the resulting world box into the visitor's. Radius 2 gives a local box from (-2, -2, -2) to (2,
// 2, 2). The radius is narrowed to float first.
void SceneNodeSphere::growBounds(VisitorBounds& bounds) const {
  const float r = static_cast<float>(radius);
  const AABB4f local{Vec4f{-r, -r, -r, 1.0f}, Vec4f{r, r, r, 1.0f}};
  Matrix3f base;
  // The path starts from an identity base, so no transform other than the keys' own is applied.
  base.identity();
  TransformPath path;
  try {
    path.build(base, transformPathFramesOf(keyframes));
  } catch (const TransformPathExcep& e) {
    // Turned into the exception type the rest of the scene code throws, with the path's text kept.
    throw ZorvanException(String(e.what()));
  }
  const AABB4f world = path.getWorldBoundingBox(local, r);
  growVisitorBounds(bounds, Vec3f{world.min.x, world.min.y, world.min.z}, Vec3f{world.max.x, world.max.y, world.max.z});
}

bool SceneNodeSphere::referencesNode(const SceneNode* node) const { return material && material.get() == node; }

// Returns exactly one uid in all cases; a sphere that was never given a material reports NO_UID.
Vector<uint32_t> SceneNodeSphere::getDependencyUIDs() const {
  Vector<uint32_t> uids;
  uids.push_back(material ? material->getUID() : material_uid);
  return uids;
}

bool SceneNodeSphere::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::puts("TODO: IMPLEMENT SceneNodeSphere::doIsEqual()");
  return true;
}

}  // namespace Zorvan
