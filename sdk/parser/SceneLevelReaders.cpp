/*
 * Builds the meshes, materials and models behind the light and portal elements, and updates the
 * parse context for aliases and layer names. The light and portal readers check the child names,
 * read the values, make an emitting or portal material and hand the parts to one helper that
 * assembles the model. Mesh lights and portals take their mesh from the context, so it must be
 * registered there first. A light or portal reader that fails throws, so its caller gets no
 * partial list of nodes.
 */
#include "sdk/parser/SceneLevelReaders.h"

#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/ExitPortalMaterial.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/parser/KeyFrameReaders.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/SpectrumReaders.h"
#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/IESProfile.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/text/StringUtils.h"

namespace Zorvan::SceneParser {

namespace {

// The lookup sees just the meshes registered so far, so an element naming a mesh that is
// registered later fails here. The result is a shared reference to the registered node, not a copy
// of the mesh.
Reference<SceneNodeMesh> findMeshNamedBy(SceneParserContext& context, const TiXmlElement& element) {
  const String name = parseChildString(element, "mesh_name");
  const Reference<SceneNodeMesh>* found = context.meshes.find(name);
  if (!found)
    throw SceneParserExcep(String("Model tried to use undefined mesh '") + name + String("'. ") +
                           getElementLocationText(element));
  return *found;
}

// Without a rotation child this gives a default MatrixRotation, so callers get a rotation object
// either way.
Reference<Rotation> readRotation(const TiXmlElement& element) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildRotationWithDefault(element, "rotation"); });
}

// A diffuse material that emits the spectrum on the layer, in a new material node.
Reference<SceneNodeMaterial> emittingMaterialNode(const Reference<Spectrum>& spectrum, uint32_t layer,
                                                  const String& name) {
  Reference<DiffuseMaterial> material(new DiffuseMaterial());
  material->base_emission = Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(spectrum));
  material->layer = layer;
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->material = material;
  node->setName(name);
  return node;
}

// The luminous flux of an "efficacy_scale" child, when the element has one.
Reference<EmissionScale> readEfficacyScale(const TiXmlElement& element) {
  const TiXmlElement* efficacy = element.FirstChildElement("efficacy_scale");
  // Null means that no scale was asked for; the callers then leave the model's emission scales
  // untouched.
  if (!efficacy) return Reference<EmissionScale>();
  Reference<EmissionScale> scale(new EmissionScale());
  scale->measure = EmissionScale::LUMINOUS_FLUX;
  scale->value = parseLightPower(*efficacy);
  return scale;
}

// Wraps the node in the one-entry list that setMaterials takes.
Vector<Reference<SceneNodeMaterial>> oneMaterial(const Reference<SceneNodeMaterial>& node) {
  Vector<Reference<SceneNodeMaterial>> materials;
  materials.push_back(node);
  return materials;
}

template <class T>
Vector<Reference<T>> oneOf(const Reference<T>& item) {
  Vector<Reference<T>> items;
  items.push_back(item);
  return items;
}

// The model every light and portal reader makes: named, over the mesh node, one key at pos, one material.
Reference<SceneNodeModel> placedModel(const char* name, const Reference<SceneNodeMesh>& meshNode, const Vec3d& pos,
                                      const Reference<Rotation>& rotation, double scale,
                                      const Reference<SceneNodeMaterial>& material) {
  Reference<SceneNodeModel> model(new SceneNodeModel());
  model->setName(String(name));
  model->setMesh(meshNode);
  // The position lives in a keyframe while rotation and scale sit on the model itself, so moving
  // the model means changing the key.
  model->keyframes.push_back(keyFromPosition(pos));
  model->rotation = rotation;
  model->scale = scale;
  model->setMaterials(oneMaterial(material));
  return model;
}

// Two triangles spanning width x height around the origin in the z = 0 plane, uvs from (0, 0) to (1, 1).
Reference<Mesh> rectangleMesh(double width, double height) {
  Reference<Mesh> mesh(new Mesh());
  mesh->addUsedMaterial(String("default"));
  mesh->setMaxNumUVMappings(1);
  // The uv order must match the vertex order below, because each triangle passes the same indices
  // for positions and uvs: corner 1, at (-w/2, h/2), gets uv (0, 1).
  for (const Vec2f& uv : {Vec2f{0, 0}, Vec2f{0, 1}, Vec2f{1, 1}, Vec2f{1, 0}}) {
    Vector<Vec2f> set;
    set.push_back(uv);
    mesh->addUVs(set);
  }
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // A width of 2 and a height of 4 give the corners (-1, -2), (-1, 2), (1, 2) and (1, -2).
  mesh->addVertex(Vec3f{-0.5f * w, -0.5f * h, 0.0f});
  mesh->addVertex(Vec3f{-0.5f * w, 0.5f * h, 0.0f});
  mesh->addVertex(Vec3f{0.5f * w, 0.5f * h, 0.0f});
  mesh->addVertex(Vec3f{0.5f * w, -0.5f * h, 0.0f});
  // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way, so by the
  // right-hand rule both normals point along -z. Reversing one index list would make the halves
  // face opposite sides.
  const uint32_t first[3] = {0, 1, 2};
  const uint32_t second[3] = {0, 2, 3};
  mesh->addTriangle(first, first, 0);
  mesh->addTriangle(second, second, 0);
  mesh->endOfModel();
  return mesh;
}

}  // namespace

Vector<Reference<SceneNode>> parseRectangleLight(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const allowed[] = {"pos", "width", "height", "spectrum", "efficacy_scale", "layer", nullptr};
  checkAllowedChildElements(element, allowed);
  const Vec3d pos = parseChildVec3(element, "pos");
  const double width = parseChildReal(element, "width");
  const double height = parseChildReal(element, "height");
  const int32_t layer = parseChildCountWithDefault(element, "layer", 0);
  const Reference<Spectrum> spectrum = parseSpectrum(context, getChildElement(element, "spectrum"));
  const Reference<EmissionScale> emissionScale = readEfficacyScale(element);

  // The number is taken before the count goes up, so the material and the mesh of one light carry
  // the same number and the next light gets the following one.
  const String number(StringUtils::int32ToString(context.rectangleLightCount));
  const Reference<SceneNodeMaterial> material =
      emittingMaterialNode(spectrum, static_cast<uint32_t>(layer), String("Rectangle Light Material ") + number);
  Reference<SceneNodeMesh> meshNode(new SceneNodeMesh());
  meshNode->setName(String("Rectangle Light Mesh ") + number);
  ++context.rectangleLightCount;
  // A ZorvanException from the mesh calls carries no place in the document, so it is turned into a
  // parser exception that adds the element's location.
  try {
    meshNode->mesh = rectangleMesh(width, height);
  } catch (const ZorvanException& e) {
    throw SceneParserExcep(String("Error while building rectangle light mesh: ") + e.message + String(" ") +
                           getElementLocationText(element));
  }

  // Width and height are already in the vertices, so the model's scale stays 1. The element
  // accepts no rotation child, hence the default rotation.
  const Reference<SceneNodeModel> model =
      placedModel("Rectangle Light Object", meshNode, pos, Reference<Rotation>(new MatrixRotation()), 1.0, material);
  if (emissionScale) model->setEmissionScales(oneOf(emissionScale));

  // The mesh node is in the list because this reader made it. Mesh lights and portals leave theirs
  // out, since it was found in the context and not created by them.
  Vector<Reference<SceneNode>> nodes;
  nodes.push_back(meshNode);
  nodes.push_back(material);
  nodes.push_back(model);
  return nodes;
}

Vector<Reference<SceneNode>> parseMeshLight(SceneParserContext& context, const TiXmlElement& element,
                                            const ParseDirectories& directories) {
  static const char* const allowed[] = {"pos",     "rotation",    "spectrum", "mesh_name", "scale", "efficacy_scale",
                                        "texture", "ies_profile", nullptr};
  checkAllowedChildElements(element, allowed);
  const Reference<SceneNodeMesh> meshNode = findMeshNamedBy(context, element);
  const Vec3d pos = parseChildVec3(element, "pos");
  const Reference<Rotation> rotation = readRotation(element);
  const double scale = parseChildRealWithDefault(element, "scale", 1.0);
  const Reference<Spectrum> spectrum = parseSpectrum(context, getChildElement(element, "spectrum"));
  // The material made below is named after the mesh's first used material, so a mesh node without
  // a mesh, or a mesh with no used material, must be stopped here before entry 0 is read.
  if (meshNode->mesh.isNull() || meshNode->mesh->used_materials.empty())
    throw SceneParserExcep(String("Invalid mesh when parsing meshlight."));

  // Layer 0 is fixed, as the element accepts no layer child.
  const Reference<SceneNodeMaterial> material = emittingMaterialNode(spectrum, 0, meshNode->mesh->used_materials[0]);
  Reference<IESProfile> profile;
  if (const TiXmlElement* ies = element.FirstChildElement("ies_profile")) {
    profile = new IESProfile();
    // The path in the element is resolved against the base directory that the caller supplies.
    profile->path = resolvePath(directories.baseDirectory, parseChildString(*ies, "path"));
    // The profile, and the emission scale below, are tied to the same material node that the model
    // receives, so all three must keep using this one object.
    profile->setMaterial(material);
  }
  const Reference<EmissionScale> emissionScale = readEfficacyScale(element);
  if (emissionScale) emissionScale->setMaterial(material);

  const Reference<SceneNodeModel> model = placedModel("Mesh Light Object", meshNode, pos, rotation, scale, material);
  if (emissionScale) model->setEmissionScales(oneOf(emissionScale));
  if (profile) model->ies_profiles = oneOf(profile);

  Vector<Reference<SceneNode>> nodes;
  nodes.push_back(material);
  nodes.push_back(model);
  return nodes;
}

// Works like parseMeshLight with an ExitPortalMaterial in place of the emitter. The node names
// carry no number, so several portals in one scene have equal names.
Vector<Reference<SceneNode>> parseExitPortal(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const allowed[] = {"pos", "rotation", "mesh_name", "scale", nullptr};
  checkAllowedChildElements(element, allowed);
  const Reference<SceneNodeMesh> meshNode = findMeshNamedBy(context, element);
  const Reference<Rotation> rotation = readRotation(element);
  const double scale = parseChildRealWithDefault(element, "scale", 1.0);
  Reference<SceneNodeMaterial> material(new SceneNodeMaterial());
  material->material = Reference<Material>(new ExitPortalMaterial());
  material->setName(String("Exit Portal Material"));
  const Vec3d pos = parseChildVec3(element, "pos");

  Vector<Reference<SceneNode>> nodes;
  nodes.push_back(material);
  nodes.push_back(placedModel("Exit Portal Object", meshNode, pos, rotation, scale, material));
  return nodes;
}

void parseAliasMaterial(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const allowed[] = {"current_name", "new_name", nullptr};
  checkAllowedChildElements(element, allowed);
  const String current = parseChildString(element, "current_name");
  // The dereference at the end has no null test of its own, so this check may let through only
  // names held in materials or materialAliases.
  if (!isMaterialDefined(context, current))
    throw SceneParserExcep(String("Tried to create an alias for the material with name '") + current +
                           String("', which has not been defined.  ") + getElementLocationText(element));
  const String alias = parseChildString(element, "new_name");
  // An alias of an alias reaches the material through the alias table, so chains of names all lead to it.
  const Reference<SceneNodeMaterial>* node = context.materials.find(current);
  // With B made an alias of A and then C an alias of B, B is not in materials, so the alias table
  // supplies A's node and C is stored with that same node. A material takes precedence over an
  // alias of equal name.
  if (!node) node = context.materialAliases.find(current);
  context.materialAliases.insert(alias, *node);
}

void parseLayerName(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const allowed[] = {"layer_index", "layer_name", nullptr};
  checkAllowedChildElements(element, allowed);
  const int32_t index = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, "layer_index"); });
  const String name = parseChildString(element, "layer_name");
  // Both children are read before this test, so an element with an ignored index still fails if
  // its name is missing. The upper bound also caps the growth below at 65536 entries.
  if (index < 0 || index > 65535) return;
  // Index 3 on an empty list appends four null entries, 0 to 3. The ones below the index stay null
  // until they are named, so code walking this list must expect nulls.
  Vector<Reference<LayerSetting>>& layers = context.layerNames;
  while (layers.size() <= static_cast<uint64_t>(index)) layers.push_back(Reference<LayerSetting>());
  // Naming a layer a second time replaces just the name and keeps the entry's other values; a new
  // entry starts with ones for those.
  if (layers[index])
    layers[index]->name = name;
  else
    layers[index] = new LayerSetting(name, Vec3d{1.0, 1.0, 1.0}, 1.0);
}

double parseLightPower(const TiXmlElement& element) {
  static const char* const allowed[] = {"overall_luminous_efficacy", "power_drawn", nullptr};
  checkAllowedChildElements(element, allowed);
  const double efficacy = parseChildReal(element, "overall_luminous_efficacy");
  // A power_drawn of 60 with an overall_luminous_efficacy of 15 gives 900. Both children are
  // required.
  return parseChildReal(element, "power_drawn") * efficacy;
}

void parseLayerNameIntoSettings(const TiXmlElement& element, SceneNodeRenderSettings& settings) {
  static const char* const allowed[] = {"layer_index", "layer_name", nullptr};
  checkAllowedChildElements(element, allowed);
  const String name = parseChildString(element, "layer_name");
  const int32_t index = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, "layer_index"); });
  // The 0..65535 limit of parseLayerName is not applied on this path: the index goes to
  // setLayerName as read.
  settings.setLayerName(index, name);
}

// Looks in materials alone, so a current name that is itself an alias has no effect here, whereas
// parseAliasMaterial also follows the alias table.
void addMaterialAlias(SceneParserContext& context, const String& current, const String& alias) {
  if (const Reference<SceneNodeMaterial>* node = context.materials.find(current))
    context.materialAliases.insert(alias, *node);
}

void setMaterialByName(SceneParserContext& context, const Reference<SceneNodeMaterial>& node, const String& name) {
  // The alias table holds node references, not names, so aliases made earlier keep pointing at the
  // node that was replaced.
  context.materials[name] = node;
}

}  // namespace Zorvan::SceneParser
