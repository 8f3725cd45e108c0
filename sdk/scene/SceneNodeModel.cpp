/*
 * Places one geometry in the scene with a rotation, a scale, keyframes and a list of materials.
 * Geometry and materials exist in two forms, a stored uid and a bound node; bind() turns the first
 * into the second through the root, and where both are present the node wins. Gathering
 * dependencies and computing bounds pass over nodes that are not bound, so binding comes before
 * them. Bounds rest on the transform path built from rotation, scale and keyframes, while writing
 * goes through a per-thread record that lets similar models reuse one text.
 */
#include "sdk/scene/SceneNodeModel.h"

#include <cmath>

#include "sdk/loader/SceneLoaderExcep.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/scene/KeyframeElementParts.h"
#include "sdk/scene/ModelElementRepeat.h"
#include "sdk/scene/MotionBounds.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/TransformPath.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/math/Matrix3f.h"

namespace Zorvan {

namespace {

// The 3x3 matrix of a rotation, in single precision.
Matrix3f baseMatrixOf(const Rotation& rotation) {
  // The type value and the class must agree; when the cast fails, control falls through to the
  // exception at the end.
  if (rotation.getType() == ROTATION_TYPE_MATRIX) {
    if (const auto* matrixRotation = dynamic_cast<const MatrixRotation*>(&rotation)) {
      Matrix3f m;
      for (int i = 0; i < 9; ++i) m[i] = static_cast<float>(matrixRotation->matrix[i]);
      return m;
    }
  } else if (rotation.getType() == ROTATION_TYPE_AXIS) {
    if (const auto* axisRotation = dynamic_cast<const AxisRotation*>(&rotation)) {
      float x = static_cast<float>(axisRotation->axis.x);
      float y = static_cast<float>(axisRotation->axis.y);
      float z = static_cast<float>(axisRotation->axis.z);
      // The axis is brought to length 1 first, so just its direction counts: (0, 0, 2) turns the
      // same way as (0, 0, 1).
      const float length = std::sqrt(x * x + y * y + z * z);
      x /= length;
      y /= length;
      z /= length;
      const float angle = static_cast<float>(axisRotation->angle);
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      const float t = 1.0f - c;
      // The axis-angle rotation formula, with the angle in radians. For the axis (0, 0, 1) and a
      // quarter turn, c is 0, s is 1 and t is 1, which gives (0, -1, 0), (1, 0, 0), (0, 0, 1) up
      // to rounding.
      return Matrix3f(x * x * t + c, x * y * t - z * s, x * z * t + y * s, x * y * t + z * s, y * y * t + c,
                      y * z * t - x * s, x * z * t - y * s, y * z * t + x * s, z * z * t + c);
    }
  }
  throw SceneLoaderExcep("Internal Error.");
}

// Picks the uid for one material slot: the bound node's if there is one, else the stored uid at
// the same index, else NO_UID. With stored uids {4, 9} and no node, index 1 gives 9 and index 2
// gives NO_UID.
uint32_t uidOf(const Reference<SceneNodeMaterial>& node, const Vector<uint32_t>& storedUIDs, uint64_t index) {
  if (node) return node->getUID();
  return index < storedUIDs.size() ? storedUIDs[index] : SceneNode::NO_UID;
}

}  // namespace

SceneNodeModel::SceneNodeModel() { setName(String("Model")); }

SceneNodeModel::~SceneNodeModel() = default;

// Sets both forms together so that they agree. The node must not be null, since its uid is read
// here.
void SceneNodeModel::setMesh(const Reference<SceneNode>& node) {
  geometry = node;
  geometry_uid = node->getUID();
}

void SceneNodeModel::setMaterialUIDs(const Vector<uint32_t>& uids) {
  if (&uids != &material_uids) material_uids = uids;
}

void SceneNodeModel::setMaterials(const Vector<Reference<SceneNodeMaterial>>& nodes) {
  // material_uids is not touched; for slots that hold a node, the node's uid is used instead of
  // the stored one.
  if (&nodes != &materials) materials = nodes;
}

void SceneNodeModel::setMaterial(uint64_t index, const Reference<SceneNodeMaterial>& node) {
  // Replaces an existing slot and never lengthens the list: with two materials, indexes 0 and 1
  // are accepted and 2 throws.
  if (index >= materials.size()) {
    throw ZorvanException(String("Material index ") + toString(static_cast<uint32_t>(index)) +
                          String(" is beyond the materials of model '") + getName() + String("'."));
  }
  materials[index] = node;
}

void SceneNodeModel::setEmissionScales(const Vector<Reference<EmissionScale>>& scales) {
  if (&scales != &emission_scales) emission_scales = scales;
}

// Called ahead of the code that dereferences the rotation, so that a model without one is reported
// by name and uid.
void SceneNodeModel::requireRotation() const {
  if (!rotation) {
    throw ZorvanException(String("While processing node '") + getName() + String("', UID ") + toString(getUID()) +
                          String(":  rotation was NULL"));
  }
}

Reference<SceneNode> SceneNodeModel::clone() const {
  Reference<SceneNodeModel> copy(new SceneNodeModel());
  copyBaseFieldsTo(*copy);
  copy->geometry_uid = geometry_uid;
  // Geometry and materials are shared with the original, as they are nodes that several models may
  // refer to. The rotation, the IES profiles and the emission scales are cloned, so changing them
  // on the copy leaves the original as it was.
  copy->geometry = geometry;
  copy->keyframes = keyframes;
  if (rotation) copy->rotation = rotation->clone();
  copy->scale = scale;
  copy->invisible_to_camera = invisible_to_camera;
  for (const Reference<IESProfile>& profile : ies_profiles) copy->ies_profiles.push_back(profile->clone());
  for (const Reference<EmissionScale>& emissionScale : emission_scales)
    copy->emission_scales.push_back(emissionScale->clone());
  copy->materials = materials;
  copy->material_uids = material_uids;
  return Reference<SceneNode>(copy);
}

void SceneNodeModel::remapReferences(const UIDNodeMap& map) {
  for (Reference<SceneNodeMaterial>& material : materials) {
    // Empty slots are kept and not removed, because a material's position in the list is what the
    // mesh refers to.
    if (!material) continue;
    const Reference<SceneNode>* replacement = map.find(material->getUID());
    if (!replacement || replacement->isNull() || (*replacement)->getType() != NODE_TYPE_MATERIAL) continue;
    if (auto* node = dynamic_cast<SceneNodeMaterial*>(replacement->get()))
      material = Reference<SceneNodeMaterial>(node);
  }
}

// The index must be below materials.size(), as the slot is read without a test.
uint32_t SceneNodeModel::writtenMaterialUID(uint64_t index) const {
  return uidOf(materials[index], material_uids, index);
}

namespace {

// The "materials" element at depth.
void writeMaterials(OStream& stream, const SceneNodeModel& model, unsigned depth) {
  writeOpenTag(stream, depth, "materials");
  // The length follows materials, with one line for each slot; a slot without a node falls back to
  // the stored uid at its index.
  for (uint64_t i = 0; i < model.materials.size(); ++i)
    writeUIntElement(stream, depth + 1, "material_uid", model.writtenMaterialUID(i));
  writeCloseTag(stream, depth, "materials");
}

// The model's element. mark() is called before and after the uid line, the name line, the geometry uid line, each
// key's "pos" line and the materials element (see ModelElementRepeat).
template <class Mark>
void writeModelElement(const SceneNodeModel& model, OStream& stream, unsigned depth, const WriteOptions& options,
                       Mark&& mark) {
  writeOpenTag(stream, depth, "model2");
  // The marks come in pairs round each part that may differ between models, and their order is
  // fixed: uid, name, geometry uid, one pair for each key, materials. A model with n keys
  // therefore makes 8 + 2n marks, for instance 14 with three keys. Moving, adding or dropping one
  // here has to be matched in ModelElementRepeat.
  mark();
  writeUIntElement(stream, depth + 1, "uid", model.getUID());
  mark();
  mark();
  writeStringElement(stream, depth + 1, "name", model.getName());
  mark();
  mark();
  writeUIntElement(stream, depth + 1, "geometry_uid", model.geometry ? model.geometry->getUID() : model.geometry_uid);
  mark();

  writeDoubleElement(stream, depth + 1, "scale", model.scale);
  // The line is left out for a model that the camera sees.
  if (model.invisible_to_camera) writeBoolElement(stream, depth + 1, "invisible_to_camera", true);
  writeOpenTag(stream, depth + 1, "rotation");
  model.rotation->writeXML(stream, depth + 2);
  writeCloseTag(stream, depth + 1, "rotation");

  for (const KeyFrame& key : model.keyframes) {
    writeKeyframeStart(stream, depth + 1, key.time);
    mark();
    writeKeyframePos(stream, depth + 1, key.pos);
    mark();
    writeKeyframeEnd(stream, depth + 1, key.axis, key.angle);
  }

  mark();
  writeMaterials(stream, model, depth + 1);
  mark();

  for (const Reference<IESProfile>& profile : model.ies_profiles) profile->writeXML(stream, depth + 1, options);
  for (const Reference<EmissionScale>& emissionScale : model.emission_scales)
    emissionScale->writeXML(stream, depth + 1);
  writeCloseTag(stream, depth, "model2");
}

}  // namespace

void SceneNodeModel::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  // Comes before either way of writing, since writeModelElement() dereferences the rotation
  // without a test.
  requireRotation();
  // A model that differs from the one this thread kept only in uid, name, geometry, positions and materials is
  // that text again with those written in.
  ModelElementRepeat& repeat = ModelElementRepeat::ofThisThread();
  // True means the element has been dealt with from the kept text, and nothing may be written
  // after it.
  if (repeat.append(stream, *this, depth, writeMaterials)) return;
  // When this model is to be the kept one, its element goes to the stream that start() returns,
  // with marks, and finish() is then given the real stream. Otherwise it is written directly and
  // the marks do nothing.
  if (repeat.keepNext(*this)) {
    writeModelElement(*this, repeat.start(), depth, options, [&repeat] { repeat.mark(); });
    repeat.finish(stream, *this, depth);
  } else {
    writeModelElement(*this, stream, depth, options, [] {});
  }
}

// Collects the addresses that writing this model will read first. At most seven are added: one for
// the name, two for the keys, two for the rotation and one for each material list. The array in
// BlocksForWriting must have room for them all.
SceneNodeModel::BlocksForWriting SceneNodeModel::blocksForWriting() const {
  BlocksForWriting blocks;
  const auto add = [&blocks](const void* at) { blocks.at[blocks.count++] = at; };
  add(getName().data());
  if (!keyframes.empty()) {
    add(keyframes.data());
    // The last byte of the first key, because a key may start in one cache line and end in the
    // next.
    add(reinterpret_cast<const char*>(keyframes.data()) + sizeof(KeyFrame) - 1);
  }
  if (const Rotation* r = rotation.get()) {
    add(r);
    add(reinterpret_cast<const char*>(r) + kBytesOfEveryRotation - 1);
  }
  if (!materials.empty()) add(materials.data());
  if (!material_uids.empty()) add(material_uids.data());
  return blocks;
}

void SceneNodeModel::prefetchForWriting() const {
  const BlocksForWriting blocks = blocksForWriting();
  // A prefetch is just a hint to the processor: it changes no result, and leaving it out costs
  // nothing but time.
  for (unsigned i = 0; i < blocks.count; ++i) __builtin_prefetch(blocks.at[i]);
}

void SceneNodeModel::doVisit(NodeVisitor& visitor) {
  switch (visitor.kind) {
    case VISIT_BIND_UIDS:
      bind();
      break;
    case VISIT_GATHER_DEPENDENCIES:
      // The geometry and the materials add their own files to the same list; the model itself adds
      // the profile paths. Nodes not yet bound add nothing.
      if (geometry) geometry->doVisit(visitor);
      for (const Reference<IESProfile>& profile : ies_profiles) visitor.dependencies.push_back(profile->path);
      for (uint64_t i = 0; i < materials.size(); ++i) {
        // The local reference keeps the material alive for the length of its visit, even if the
        // slot were changed meanwhile.
        const Reference<SceneNodeMaterial> material = materials[i];
        if (material) material->doVisit(visitor);
      }
      break;
    case VISIT_UPDATE_DEPENDENCIES:
      // Maps the profiles' paths alone; unlike gathering, this pass is not handed on to the
      // geometry or the materials.
      for (const Reference<IESProfile>& profile : ies_profiles)
        profile->path = mapDependencyPath(visitor.pathMap, profile->path);
      break;
    case VISIT_COMPUTE_BOUNDS:
      computeBounds(visitor.bounds);
      break;
    case VISIT_OFFSET_UIDS:
      setUID(offsetUID(getUID(), visitor.uidOffset));
      // The stored uids have to move with the nodes they name, or the next bind would look for
      // numbers that are no longer in use.
      geometry_uid = offsetUID(geometry_uid, visitor.uidOffset);
      for (uint32_t& uid : material_uids) uid = offsetUID(uid, visitor.uidOffset);
      break;
    default:
      break;
  }
}

// The order matters. The geometry comes first, because material names can be resolved only through
// its mesh; names then become uids, uids become nodes, and the material count is checked last.
// Each failure throws and leaves what was bound so far in place, so a later pass carries on from
// there.
void SceneNodeModel::bind() {
  SceneNodeRoot* root = findRoot();
  if (!root) throw ZorvanException(String("While binding geometry: root node was NULL"));

  // A geometry that is already set is kept, and the lookup and type test below are for stored uids
  // alone.
  if (!geometry) {
    SceneNode* found = root->findNodeByUID(geometry_uid);
    if (!found) {
      throw ZorvanException(String("While processing node '") + getName() + String("', UID ") + toString(getUID()) +
                            String(":  Failed to find geometry for UID ") + toString(geometry_uid));
    }
    if (found->getType() != NODE_TYPE_MESH && found->getType() != NODE_TYPE_PARAMETRIC_SURFACE)
      throw ZorvanException(String("Referenced node did not have type SceneNodeMesh or SceneNodeParametricSurface"));
    geometry = Reference<SceneNode>(found);
  }

  const SceneNodeMesh* meshNode =
      geometry->getType() == NODE_TYPE_MESH ? dynamic_cast<const SceneNodeMesh*>(geometry.get()) : nullptr;

  // Names are listed on meshes only. On a parametric surface an entry that has just a name keeps
  // NO_UID and is rejected by the loops below.
  if (meshNode) {
    for (const Reference<EmissionScale>& emissionScale : emission_scales)
      if (!emissionScale->material && emissionScale->material_uid == NO_UID)
        emissionScale->material_uid = getMaterialUIDForName(*meshNode, emissionScale->material_name);
    for (const Reference<IESProfile>& profile : ies_profiles)
      if (!profile->material && profile->material_uid == NO_UID)
        profile->material_uid = getMaterialUIDForName(*meshNode, profile->material_name);
  }

  for (const Reference<EmissionScale>& emissionScale : emission_scales) {
    // An entry with a node set directly needs no uid and is left alone.
    if (emissionScale->material) continue;
    if (emissionScale->material_uid == NO_UID) {
      throw SceneParserExcep(String("Failed binding material to Emission scale in model ") + getName() +
                             String(": Invalid UID."));
    }
    emissionScale->material = findMaterialNode(*root, emissionScale->material_uid);
  }
  for (const Reference<IESProfile>& profile : ies_profiles) {
    if (profile->material) continue;
    if (profile->material_uid == NO_UID) {
      throw SceneParserExcep(String("Failed binding material to IES profile in model ") + getName() +
                             String(": Invalid UID."));
    }
    profile->material = findMaterialNode(*root, profile->material_uid);
  }

  // Entries left empty by an earlier failed pass are bound now; bound entries are never looked up again.
  if (materials.empty()) materials.resize(material_uids.size());
  // Stops at the shorter list: with three slots and one stored uid, just slot 0 can be filled from
  // a uid, and the others keep what they hold.
  for (uint64_t i = 0; i < materials.size() && i < material_uids.size(); ++i)
    if (!materials[i]) materials[i] = findMaterialNode(*root, material_uids[i]);

  // More materials than the mesh refers to are accepted, fewer are not: a mesh that references
  // three throws with two assigned and passes with four. A mesh that is not loaded yet cannot be
  // checked and is let through.
  if (meshNode && meshNode->mesh && materials.size() < meshNode->mesh->num_materials_referenced) {
    throw ZorvanException(String("Model (UID ") + toString(getUID()) + String(", name '") + getName() +
                          String("') has a different number of materials assigned than the geometry references.\n") +
                          String("num materials assigned: ") + toString(static_cast<uint32_t>(materials.size())) +
                          String(", geometry num materials referenced: ") +
                          toString(meshNode->mesh->num_materials_referenced) +
                          String(".  SDK Users: make sure you call endOfModel() on ZorvanMesh objects"));
  }
}

// A name's position in the mesh's used_materials is also its index among the model's materials.
// With used materials {"Wood", "Glass"} and stored uids {12, 30}, "Glass" is at index 1 and gives
// 30. If a name is listed twice, the first position counts.
uint32_t SceneNodeModel::getMaterialUIDForName(const SceneNodeMesh& meshNode, const String& name) const {
  uint64_t index = 0;
  bool found = false;
  // Without a loaded mesh there are no names to search, so the name is reported as not defined.
  if (meshNode.mesh) {
    const Vector<String>& used = meshNode.mesh->used_materials;
    for (; index < used.size(); ++index) {
      if (used[index] == name) {
        found = true;
        break;
      }
    }
  }
  if (!found) {
    throw SceneParserExcep(String("Material '") + name + String("' is not defined on mesh ") + meshNode.getName() +
                           String("."));
  }
  if (materials.empty() && material_uids.empty())
    throw SceneParserExcep(String("No materials assigned to model ") + getName() + String("."));

  // The bound nodes are the model's materials once there are any; the stored uids serve until then.
  const uint64_t count = materials.empty() ? material_uids.size() : materials.size();
  if (index >= count) {
    throw SceneParserExcep(String("Material '") + name + String("' has index ") +
                           toString(static_cast<uint32_t>(index)) + String(" on mesh ") + meshNode.getName() +
                           String(", but model ") + getName() + String(" has only ") +
                           toString(static_cast<uint32_t>(count)) + String(" materials assigned."));
  }
  // A slot that is still empty yields its stored uid, or NO_UID when there is none; the caller
  // then reports that as invalid.
  return materials.empty() ? material_uids[index] : uidOf(materials[index], material_uids, index);
}

// Looks a uid up through the root and returns a node that is certainly a material: a missing node
// and a node of another type each throw, so callers need not test for null.
Reference<SceneNodeMaterial> SceneNodeModel::findMaterialNode(SceneNodeRoot& root, uint32_t uid) const {
  SceneNode* found = root.findNodeByUID(uid);
  if (!found) {
    throw ZorvanException(String("While processing node '") + getName() + String("', UID ") + toString(getUID()) +
                          String(":  Failed to find material for UID ") + toString(uid));
  }
  auto* material = found->getType() == NODE_TYPE_MATERIAL ? dynamic_cast<SceneNodeMaterial*>(found) : nullptr;
  if (!material) throw ZorvanException(String("Referenced node did not have type SceneNodeMaterial"));
  return Reference<SceneNodeMaterial>(material);
}

void SceneNodeModel::computeBounds(VisitorBounds& bounds) const {
  // Without geometry the bounds stay as they were.
  if (!geometry) return;
  const Vec3f origin{0.0f, 0.0f, 0.0f};
  if (geometry->getType() == NODE_TYPE_PARAMETRIC_SURFACE) {
    // A parametric surface counts as a single point at the origin, whatever its keys and scale
    // are.
    growVisitorBounds(bounds, origin, origin);
    return;
  }
  const auto* meshNode =
      geometry->getType() == NODE_TYPE_MESH ? dynamic_cast<const SceneNodeMesh*>(geometry.get()) : nullptr;
  // A mesh node whose mesh is not loaded has no size and leaves the bounds unchanged.
  if (!meshNode || !meshNode->mesh) return;

  requireRotation();
  Mesh::AABB localBox;
  float radius = 0.0f;
  meshNode->mesh->getBoundingBox(localBox, radius);

  const AABB4f local{Vec4f{localBox.min.x, localBox.min.y, localBox.min.z, 1.0f},
                     Vec4f{localBox.max.x, localBox.max.y, localBox.max.z, 1.0f}};
  TransformPath path;
  try {
    buildTransformPath(path);
  } catch (const TransformPathExcep&) {
    // A model that cannot move along a path (no key, a singular matrix) is taken to stand at the origin.
    growVisitorBounds(bounds, origin, origin);
    return;
  }
  const AABB4f world = path.getWorldBoundingBox(local, radius);
  growVisitorBounds(bounds, Vec3f{world.min.x, world.min.y, world.min.z}, Vec3f{world.max.x, world.max.y, world.max.z});
}

void SceneNodeModel::buildTransformPath(TransformPath& path) const {
  requireRotation();
  Matrix3f base = baseMatrixOf(*rotation);
  const float uniformScale = static_cast<float>(scale);
  // The scale is multiplied into all nine entries, so the path gets rotation and scale as one
  // matrix: no rotation and a scale of 2 give 2 on the diagonal and 0 elsewhere. A scale of 0
  // makes the matrix singular, the case computeBounds() answers with the origin.
  for (int i = 0; i < 9; ++i) base[i] *= uniformScale;
  path.build(base, transformPathFramesOf(keyframes));
}

bool SceneNodeModel::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeModel::getDependencyUIDs() const {
  Vector<uint32_t> uids;
  // The geometry's entry comes first and is present even when unbound, taken from the stored uid.
  // Materials are listed only for slots that hold a node.
  uids.push_back(geometry ? geometry->getUID() : geometry_uid);
  for (const Reference<SceneNodeMaterial>& material : materials)
    if (material) uids.push_back(material->getUID());
  return uids;
}

bool SceneNodeModel::doIsEqual(const SceneNode& other) const {
  // The type test has to stand before the static_cast, which does not check.
  if (!SceneNode::doIsEqual(other) || other.getType() != NODE_TYPE_MODEL) return false;
  const auto& model = static_cast<const SceneNodeModel&>(other);
  if (geometry) {
    // Geometries are compared by content through isEqual(), so two separate nodes may count as
    // equal; one set and one missing do not.
    if (!model.geometry || !geometry->isEqual(*model.geometry)) return false;
  } else if (model.geometry) {
    return false;
  }
  if (!(scale == model.scale)) return false;
  // The sizes are compared first so that the loop can use one index for both lists.
  if (emission_scales.size() != model.emission_scales.size()) return false;
  for (uint64_t i = 0; i < emission_scales.size(); ++i)
    if (*emission_scales[i] != *model.emission_scales[i]) return false;
  if (materials.size() != model.materials.size()) return false;
  for (uint64_t i = 0; i < materials.size(); ++i) {
    const Reference<SceneNodeMaterial>& mine = materials[i];
    const Reference<SceneNodeMaterial>& theirs = model.materials[i];
    // An empty slot matches only another empty slot, and the nodes are dereferenced only when both
    // are set.
    if (mine.isNull() || theirs.isNull()) {
      if (mine.nonNull() || theirs.nonNull()) return false;
      continue;
    }
    if (!mine->doIsEqual(*theirs)) return false;
  }
  return true;
}

}  // namespace Zorvan
