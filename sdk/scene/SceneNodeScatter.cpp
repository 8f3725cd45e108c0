/*
 * Stores a scatter's links to its geometry and materials as uids and resolves them to nodes in the
 * bind pass, through the root. Binding can be repeated after a failure, since links already
 * resolved are skipped. The offset pass shifts the stored uids and leaves the bound references
 * alone. Writing takes material uids from the bound nodes where there are some, but the geometry
 * uid from the stored field.
 */
#include "sdk/scene/SceneNodeScatter.h"

#include <cstdio>

#include "sdk/scene/NodeNameCounter.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

namespace {

// Shared by all scatter nodes, so the number in a default name does not depend on the scene the
// node ends up in.
NodeNameCounter scatterNameCounter;

}  // namespace

SceneNodeScatter::SceneNodeScatter() {
  setName(String("Scatter ") + String(StringUtils::int32ToString(scatterNameCounter.takeNext())));
}

SceneNodeScatter::~SceneNodeScatter() = default;

Reference<SceneNode> SceneNodeScatter::clone() const {
  std::fputs("SceneNodeScatter::clone() not yet implemented", stdout);
  return Reference<SceneNode>();
}

void SceneNodeScatter::remapReferences(const UIDNodeMap&) {}

void SceneNodeScatter::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "scatter");
  writeUIDAndName(stream, depth + 1);
  // The element name "shader" is used twice, once for the wrapper and once for the string inside
  // it.
  writeOpenTag(stream, depth + 1, "shader");
  writeStringElement(stream, depth + 2, "shader", shader);
  writeCloseTag(stream, depth + 1, "shader");
  writeDoubleElement(stream, depth + 1, "density", density);
  writeIntElement(stream, depth + 1, "seed", seed);
  writeUIntElement(stream, depth + 1, "geometry_uid", geometry_uid);
  writeOpenTag(stream, depth + 1, "materials");
  for (uint64_t i = 0; i < materials.size(); ++i) {
    // An entry a failed bind pass left empty keeps its stored uid.
    const uint32_t uid = materials[i] ? materials[i]->getUID() : i < material_uids.size() ? material_uids[i] : NO_UID;
    writeUIntElement(stream, depth + 2, "material_uid", uid);
  }
  writeCloseTag(stream, depth + 1, "materials");
  writeUIntElement(stream, depth + 1, "target_object_uid", target_object_uid);
  writeCloseTag(stream, depth, "scatter");
}

void SceneNodeScatter::doVisit(NodeVisitor& visitor) {
  if (visitor.kind == VISIT_BIND_UIDS) {
    bind();
  } else if (visitor.kind == VISIT_OFFSET_UIDS) {
    const uint32_t offset = visitor.uidOffset;
    setUID(offsetUID(getUID(), offset));
    target_object_uid = offsetUID(target_object_uid, offset);
    extra_uid = offsetUID(extra_uid, offset);
    geometry_uid = offsetUID(geometry_uid, offset);
    for (uint32_t& uid : material_uids) uid = offsetUID(uid, offset);
  }
}

// Fills in what is still unbound and throws at the first link that cannot be resolved, keeping the
// links made before it. With material uids 4 and 9 and no node 9 in the scene, the geometry and
// entry 0 stay bound; the next pass skips both and looks up 9 again.
void SceneNodeScatter::bind() {
  SceneNodeRoot* root = findRoot();
  if (!root) throw ZorvanException(String("While binding scatter geometry: root node was NULL"));

  if (!geometry) {
    SceneNode* found = root->findNodeByUID(geometry_uid);
    if (!found) {
      throw ZorvanException(String("While processing node '") + getName() + String("', UID ") + toString(getUID()) +
                            String(":  Failed to find geometry for UID ") + toString(geometry_uid));
    }
    // The type is tested before the reference is stored, so a node of the wrong kind leaves
    // geometry empty.
    if (found->getType() != NODE_TYPE_MESH && found->getType() != NODE_TYPE_PARAMETRIC_SURFACE)
      throw ZorvanException(String("Referenced node did not have type SceneNodeMeshor or SceneNodeParametricSurface"));
    geometry = Reference<SceneNode>(found);
  }

  // Entries left empty by an earlier failed pass are bound now; bound entries are never looked up again.
  if (materials.empty()) materials.resize(material_uids.size());
  for (uint64_t i = 0; i < materials.size() && i < material_uids.size(); ++i) {
    if (materials[i]) continue;
    SceneNode* found = root->findNodeByUID(material_uids[i]);
    if (!found) throw ZorvanException(String("Failed to find material for UID ") + toString(material_uids[i]));
    // The type tag is tested first and the cast confirms the class; failing either gives null and
    // the error below.
    auto* material = found->getType() == NODE_TYPE_MATERIAL ? dynamic_cast<SceneNodeMaterial*>(found) : nullptr;
    if (!material) throw ZorvanException(String("Referenced node did not have type SceneNodeMaterial"));
    materials[i] = Reference<SceneNodeMaterial>(material);
  }
}

bool SceneNodeScatter::referencesNode(const SceneNode*) const { return false; }

// Reports the stored uids whether or not they are bound. Repeated materials stay repeated, an
// unset geometry appears as NO_UID, and the target object is not listed.
Vector<uint32_t> SceneNodeScatter::getDependencyUIDs() const {
  Vector<uint32_t> uids;
  uids.push_back(geometry_uid);
  for (const uint32_t uid : material_uids) uids.push_back(uid);
  return uids;
}

bool SceneNodeScatter::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::puts("TODO: IMPLEMENT SceneNodeScatter::doIsEqual()");
  return true;
}

}  // namespace Zorvan
