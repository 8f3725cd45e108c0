/*
 * Adds the scene nodes that carry geometry: meshes with their models, native spheres, section
 * planes and exit portals. A polygon object passes through in a fixed order: its materials are
 * exported, its mesh is found or made, and a model then ties the mesh's uid to the material uids
 * of its slots. Meshes are shared through the exporter's fingerprint table, so several models may
 * name one mesh node. Nodes go under the exporter's root, and later steps refer to them by uid.
 */
#include "source/export/GeometryNodes.h"

#include "c4d.h"
#include "sdk/material/ExitPortalMaterial.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/TextureTagLookup.h"
#include "source/export/ExportContext.h"
#include "source/export/mesh/GeometryFingerprint.h"
#include "source/export/MaterialEntry.h"
#include "source/export/MaterialGroups.h"
#include "source/export/mesh/MeshExport.h"
#include "source/export/ModelPlacement.h"
#include "source/export/ObjectTags.h"
#include "source/export/SceneExporter.h"
#include "source/export/VectorConversion.h"
#include "source/object/ZorvanSectionPlaneObject.h"
#include "source/tag/MyExitPortalTag.h"
#include "source/tag/SubdivisionTag.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

LONG longParameter(BaseObject* object, LONG id) {
  GeData data;
  object->GetParameter(DescID(id), data);
  return data.GetLong();
}

}  // namespace

// Returns true also when there is nothing to export, so a missing object or an empty mesh does not
// count as a failure.
bool exportPolygonObject(SceneExporter& exporter, BaseObject* object, const Matrix& globalMatrix, const LONG* invisible,
                         const ObjectTags* tags) {
  if (!object || !exporter.context) return true;
  ExportContext& context = *exporter.context;

  // The groups, and the tags found on the way, are worked out once and handed on: an object of many selections
  // makes many of them.
  const MaterialGroups groups(object, tags);
  // Leaves before any material or mesh is added, so an object without polygons puts nothing into
  // the scene.
  if (groups.polygonCount() < 1) return true;
  for (const TextureTagSettings& settings : groups.textureSettings())
    if (settings.material) getOrExportMaterial(settings.material, exporter.root, &context, FALSE);

  // The slots point at the context's own table of material nodes, which is why the loop above has
  // to export the materials first. The mesh step then fills in the uids that the model takes.
  MaterialSlots slots;
  slots.materialNodes = &context.materialNodes;
  slots.defaultMaterialUid = context.defaultMaterialUid;
  slots.lightMaterialUid = context.lightMaterialUid;
  const std::uint32_t meshUid = exportSharedMesh(exporter, object, 0, slots, &groups);

  const LONG invisibleFlag = invisible ? *invisible : 0;
  BaseTag* exitPortal = groups.tags().exitPortal;
  if (!exitPortal) {
    exportModelNode(exporter, object, meshUid, MODEL_KIND_OBJECT, nullptr, slots.uids, globalMatrix, invisibleFlag,
                    &groups);
  } else if (exitPortal->GetDataInstance()->GetBool(EXITPORTALTAG_ENABLED, FALSE)) {
    exportExitPortalModel(exporter, object, meshUid, globalMatrix, slots.uids);
  }
  return true;
}

// Looks for an existing mesh in two steps before converting: first by the object itself, which
// needs no key, then by a key over its geometry. Only when both miss is the mesh converted and a
// node added, and the result is recorded for later objects. Either way the slots are filled for
// this object, since two objects may share a mesh and still link different materials.
std::uint32_t exportSharedMesh(SceneExporter& exporter, BaseObject* object, LONG light, MaterialSlots& slots,
                               const MaterialGroups* givenGroups) {
  ExportContext& context = *exporter.context;
  // Held in the function's scope because the reference below, and later info.groups, point into it
  // until the conversion is done.
  const std::optional<MaterialGroups> ownGroups =
      givenGroups ? std::nullopt : std::make_optional<MaterialGroups>(object);
  const MaterialGroups& groups = givenGroups ? *givenGroups : *ownGroups;
  // A document object exported again (through an instance) takes the node made the first time, unless the host
  // has changed it since.
  if (!light)
    if (const std::optional<std::uint32_t> shared = exporter.meshByFingerprint.findObject(object, groups.tags())) {
      // A hit skips the conversion, so the slots are mapped separately here. Without this the
      // caller's model would have no material uids.
      mapPolygonsToMaterialSlots(groups, light, slots);
      ++exporter.instancesExported;
      return *shared;
    }
  // The key, when another object of the export could share the geometry (always for light geometry, which the
  // export makes and frees as it goes).
  std::optional<GeometryKey> key;
  // Computing the key reads all of the object's geometry, so it is skipped when no other object
  // could share the mesh.
  if (light || exporter.meshByFingerprint.maySpanObjects(groups.tags())) {
    key = computeGeometryKey(object, light ? 1 : 0, context.document, groups.textureTags(), context.unitScale, &groups);
    if (const std::optional<std::uint32_t> shared = exporter.meshByFingerprint.find(*key)) {
      // Recorded under the object too, so that its next export is answered by the first lookup
      // without building a key again.
      if (!light) exporter.meshByFingerprint.addObject(object, groups.tags(), *shared);
      mapPolygonsToMaterialSlots(groups, light, slots);
      ++exporter.instancesExported;
      return *shared;
    }
  }
  // The groups are passed on so that the conversion works with the same ones that the key was
  // computed from.
  MeshExportInfo info;
  initMeshExportInfo(info);
  info.groups = &groups;
  info.meshFolder = context.meshFolder;
  Reference<Zorvan::Mesh> mesh;
  convertPolygonObjectToMesh(mesh, info, context.document, object, light, context.noVertexMerge, context.unitScale,
                             context.verbose, slots);
  const std::uint32_t meshUid = makeMeshNode(exporter, object, mesh, &groups.tags());
  // The conversion only reads the object, so the key's references into it still hold for the table's digest.
  if (key) exporter.meshByFingerprint.add(*key, meshUid);
  if (!light) exporter.meshByFingerprint.addObject(object, groups.tags(), meshUid);
  return meshUid;
}

// Wraps a mesh in a new node under the root and returns its uid. It makes a node on each call;
// sharing is the caller's business. Without given tags they are gathered from the object.
std::uint32_t makeMeshNode(SceneExporter& exporter, BaseObject* object, const Reference<Zorvan::Mesh>& mesh,
                           const ObjectTags* tags) {
  const ObjectTags ownTags = tags ? ObjectTags() : ObjectTags::of(object);
  if (!tags) tags = &ownTags;
  Reference<Zorvan::SceneNodeMesh> node(new Zorvan::SceneNodeMesh());
  // The mere presence of a Phong tag turns smoothing on; its angle settings are not looked at
  // here.
  node->normal_smoothing = tags->phong != nullptr;
  node->mesh = mesh;
  // Merging is on unless the context forbids it, and so also when there is no context.
  node->merge_vertices_with_same_pos_and_normal = !(exporter.context && exporter.context->noVertexMerge);
  // Without a subdivision tag the node keeps the values it was constructed with.
  if (BaseTag* tag = tags->subdivision) {
    const BaseContainer settings = tag->GetData();
    node->max_num_subdivisions = settings.GetLong(SUBDIVTAG_MAX_SUBDIVISIONS, 0);
    node->subdivide_pixel_threshold = double(settings.GetReal(SUBDIVTAG_PIXEL_THRESHOLD, 0.0f));
    node->subdivide_curvature_threshold = double(settings.GetReal(SUBDIVTAG_CURVATURE_THRESHOLD, 0.0f));
    node->displacement_error_threshold = double(settings.GetReal(SUBDIVTAG_DISPLACEMENT_ERROR, 0.0f));
    node->subdivision_smoothing = settings.GetBool(SUBDIVTAG_SMOOTHING, FALSE) != 0;
    node->view_dependent_subdivision = settings.GetBool(SUBDIVTAG_VIEW_DEPENDENT, FALSE) != 0;
  }
  exporter.root->addChild(node);
  return node->getUID();
}

// Compares the lengths of the three axes with an absolute tolerance. The length of v1 is written
// even when the answer is false: axes of 2, 2 and 3 give false and length 2. The sphere export
// relies on that, as it ignores the answer.
bool hasUniformScale(SceneExporter& /*exporter*/, const Matrix& m, Real& length) {
  const Real l1 = m.v1.Len();
  const Real l2 = m.v2.Len();
  const Real l3 = m.v3.Len();
  length = l1;
  return std::fabs(l1 - l2) < 1e-7 && std::fabs(l1 - l3) < 1e-7;
}

// A sphere node has a single radius, so a sphere scaled unevenly has to go out as a mesh, as do
// one not set to perfect, a hemisphere, and any sphere in a GPU export.
bool canExportNativeSphere(SceneExporter& exporter, BaseObject* sphere, const Matrix& globalMatrix) {
  Real length = 0.0f;
  if (!sphere || !hasUniformScale(exporter, globalMatrix, length)) return false;
  if (longParameter(sphere, HOST_SPHERE_PERFECT) == 0) return false;
  if (longParameter(sphere, HOST_SPHERE_TYPE) == HOST_SPHERE_TYPE_HEMISPHERE) return false;
  return !(exporter.context && exporter.context->gpu);
}

bool exportNativeSphere(SceneExporter& exporter, BaseObject* sphere, const Matrix& globalMatrix, LONG light) {
  if (!sphere || !exporter.context) return true;
  ExportContext& context = *exporter.context;
  const Real s = context.unitScale;

  Reference<Zorvan::SceneNodeSphere> node(new Zorvan::SceneNodeSphere());
  // When no motion samples are taken, one key at time 0 holds the sphere in place. Its angle is 0,
  // so the axis only has to be a valid direction.
  if (!sampleMotionBlurTransforms(node->keyframes, sphere, globalMatrix, context, Vector())) {
    Zorvan::KeyFrame key;
    key.pos = toZorvanVector(globalMatrix.off * s, true);
    key.time = 0.0;
    key.axis = Vec3d{0.0, 1.0, 0.0};
    key.angle = 0.0;
    node->keyframes.push_back(key);
  }

  Real axisLength = 0.0f;
  hasUniformScale(exporter, globalMatrix, axisLength);
  // The object's own scale counts as well as the unit scale: radius 100 at 0.01 metres per unit
  // and axis length 2 gives 2 metres.
  const Real radius = sphere->GetDataInstance()->GetReal(HOST_SPHERE_RADIUS, 1.0f) * s * axisLength;
  node->radius = double(radius);

  // Light geometry takes the emitter material whatever texture tags it has; an ordinary sphere
  // keeps the default unless its tag leads to an exported material.
  std::uint32_t materialUid = context.defaultMaterialUid;
  if (light) {
    materialUid = context.lightMaterialUid;
  } else if (TextureTag* tag = findTextureTag(sphere, nullptr)) {
    if (BaseMaterial* material = tag->GetMaterial()) {
      // A material that cannot be exported leaves the sphere with the default material rather than with a
      // uid that names no node, which would fail the whole scene when it is bound.
      const std::uint32_t exported = getOrExportMaterial(material, exporter.root, &context, FALSE);
      if (exported != Zorvan::SceneNode::NO_UID) materialUid = exported;
    }
  }
  node->setMaterialUID(materialUid);
  exporter.root->addChild(node);
  return true;
}

bool exportSectionPlane(SceneExporter& exporter, BaseObject* sectionPlane, const Matrix& m) {
  if (!sectionPlane || !exporter.context) return true;
  const Real s = exporter.context->unitScale;
  Reference<Zorvan::SceneNodeSectionPlane> node(new Zorvan::SceneNodeSectionPlane());
  node->enabled = true;
  // The second and third coordinates change places on the way to the renderer: (1, 2, 3) at scale
  // 0.01 becomes (0.01, 0.03, 0.02).
  node->point = Vec3d{double(s * m.off.x), double(s * m.off.z), double(s * m.off.y)};
  // The plane is the object's xy plane, which the viewport draws as a square: it cuts across the z axis.
  node->normal = toZorvanVector(m.v3, true);
  node->cull_geometry = longParameter(sectionPlane, ZORVAN_SECTIONPLANE_CULL_GEOMETRY) != 0;
  exporter.root->addChild(node);
  return true;
}

// The uid in the context doubles as the mark that the node exists, so all exit portals of an
// export share one material. The first call makes it only because the context's starting value
// equals NO_UID.
void makeExitPortalMaterial(SceneExporter& exporter) {
  if (!exporter.context || exporter.context->exitPortalMaterialUid != Zorvan::SceneNode::NO_UID) return;
  Reference<Zorvan::SceneNodeMaterial> node(new Zorvan::SceneNodeMaterial());
  node->material = new Zorvan::ExitPortalMaterial();
  node->setName(Zorvan::String("Exit Portal"));
  exporter.root->addChild(node);
  exporter.context->exitPortalMaterialUid = node->getUID();
}

// Exports the object as a portal: its mesh and placement are kept, but its own materials are
// replaced. The portal material has to be made before the loop, which reads its uid from the
// context.
bool exportExitPortalModel(SceneExporter& exporter, BaseObject* object, std::uint32_t meshUid,
                           const Matrix& globalMatrix, const Zorvan::Vector<std::uint32_t>& materialUids) {
  if (!object || !exporter.context) return true;
  Reference<Zorvan::SceneNodeModel> model(new Zorvan::SceneNodeModel());
  model->setName(toZorvanString(object->GetName()));
  model->setGeometryUID(meshUid);
  makeExitPortalMaterial(exporter);
  Zorvan::Vector<std::uint32_t> uids;
  // One entry per slot, all the same uid: a mesh with three slots gets three, so each slot its
  // polygons refer to has a material.
  for (std::uint64_t i = 0; i < materialUids.size(); ++i) uids.push_back(exporter.context->exitPortalMaterialUid);
  model->setMaterialUIDs(uids);
  setModelTransform(exporter, *model, globalMatrix);
  exporter.root->addChild(model);
  return true;
}
