/*
 * Reads the placeable objects of a scene: models, spheres, scatters and parametric surfaces. Two
 * ways of linking run side by side. Name links are resolved at once against the meshes and
 * materials already in the context, so those must come earlier in the document; uid links are only
 * stored as numbers, with no lookup here. The functions return their node without registering it
 * in the context themselves.
 */
#include "sdk/parser/ModelReaders.h"

#include "sdk/parser/EmissionReaders.h"
#include "sdk/parser/KeyFrameReaders.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/SceneNodeParametricSurface.h"
#include "sdk/scene/SceneNodeScatter.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "utils/text/StringUtils.h"

namespace Zorvan::SceneParser {

namespace {

String nameOrDefault(const TiXmlElement& element, const char* defaultName) {
  return rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, "name", String(defaultName)); });
}

// The shader code held by the "shader" child's own "shader" child.
String nestedShader(const TiXmlElement& element) {
  return rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildString(SceneParseUtils::getChildElement(element, "shader"), "shader"); });
}

// Shared by both model readers. Repeated "ies_profile" and "emission_scale" children are collected
// in document order, and the base directory is needed only for the profiles.
void readLightOutputs(const TiXmlElement& element, const String& baseDirectory, SceneNodeModel& model) {
  for (const TiXmlElement* ies = element.FirstChildElement("ies_profile"); ies;
       ies = ies->NextSiblingElement("ies_profile"))
    model.ies_profiles.push_back(parseIESProfile(*ies, baseDirectory));
  Vector<Reference<EmissionScale>> scales;
  for (const TiXmlElement* scale = element.FirstChildElement("emission_scale"); scale;
       scale = scale->NextSiblingElement("emission_scale"))
    scales.push_back(parseEmissionScale(*scale));
  // With no "emission_scale" child the setter is not called, so the model keeps its initial scales
  // instead of receiving an empty list.
  if (!scales.empty()) model.setEmissionScales(scales);
}

Reference<Rotation> readRotation(const TiXmlElement& element) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildRotationWithDefault(element, "rotation"); });
}

}  // namespace

// Places a mesh that is linked by name. The mesh has to be registered with its geometry already
// loaded, because the material names to bind come from the mesh itself and not from this element.
Reference<SceneNode> parseModel(SceneParserContext& context, const TiXmlElement& element, const String& baseDirectory) {
  static const char* const allowed[] = {"pos",   "end_pos",   "keyframe",       "rotation",    "final_rotation",
                                        "scale", "mesh_name", "emission_scale", "ies_profile", "uid",
                                        nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeModel> model(new SceneNodeModel());
  model->setUID(parseChildUIDWithDefault(element, "uid"));
  model->rotation = readRotation(element);
  // Position and key frames go through one call that fills the key frame list, so a plain "pos"
  // and an animated model end up in the same field.
  parsePositionOrKeyFrames(element, "pos", model->keyframes);
  model->scale = parseChildRealWithDefault(element, "scale", 1.0);
  const String meshName = parseChildString(element, "mesh_name");
  const Reference<SceneNodeMesh>* meshNode = context.meshes.find(meshName);
  if (!meshNode)
    throw SceneParserExcep(String("Model tried to use undefined mesh '") + meshName + String("'. ") +
                           getElementLocationText(element));
  // A mesh node whose loading was deferred holds no geometry yet, so there are no material names to bind.
  if ((*meshNode)->mesh.isNull())
    throw SceneParserExcep(String("Model tried to use mesh '") + meshName +
                           String("', which holds no loaded geometry. ") + getElementLocationText(element));
  model->setMesh(*meshNode);
  // This form has no "name" child, so the name is derived from the mesh: mesh "teapot" gives
  // "teapot instance".
  model->setName(meshName + String(" instance"));
  readLightOutputs(element, baseDirectory, *model);

  // Materials are bound in the order of the mesh's used_materials, one entry per name. With names
  // "wood" and "steel", index 0 holds wood and index 1 holds steel; skipping a name would shift
  // those after it.
  Vector<Reference<SceneNodeMaterial>> materials;
  for (const String& materialName : (*meshNode)->mesh->used_materials) {
    // The inner error is wrapped to add which material and which mesh were being bound, since the
    // lookup is given only the material's name.
    try {
      materials.push_back(getMaterialByName(context, materialName));
    } catch (const SceneParserExcep& e) {
      throw SceneParserExcep(String("Error while binding material '") + materialName + String("' to geometry '") +
                             meshName + String("': ") + e.message);
    }
  }
  model->setMaterials(materials);
  return model;
}

// Places geometry that is linked by uid. The context goes unused, so neither the geometry nor the
// materials have to be defined before this element, and an unknown uid is not noticed here.
Reference<SceneNode> parseModel2(SceneParserContext&, const TiXmlElement& element, const String& baseDirectory) {
  static const char* const allowed[] = {
      "uid",          "name",      "keyframe",       "rotation",    "scale",
      "geometry_uid", "materials", "emission_scale", "ies_profile", "invisible_to_camera",
      nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeModel> model(new SceneNodeModel());
  model->setName(nameOrDefault(element, "Object"));
  model->setUID(parseChildUIDWithDefault(element, "uid"));
  model->rotation = readRotation(element);
  model->scale = parseChildRealWithDefault(element, "scale", 1.0);
  model->invisible_to_camera = parseChildBoolWithDefault(element, "invisible_to_camera", false);
  // Key frames alone give the position in this form; "pos" is not among the permitted children.
  parseKeyFrames(element, model->keyframes);
  readLightOutputs(element, baseDirectory, *model);
  model->setGeometryUID(parseChildUnsignedInt(element, "geometry_uid"));
  // The "materials" element is required but may be empty, which gives an empty uid list. Children
  // with other names are passed over by the loop.
  const TiXmlElement& materials = getChildElement(element, "materials");
  Vector<uint32_t> uids;
  for (const TiXmlElement* uid = materials.FirstChildElement("material_uid"); uid;
       uid = uid->NextSiblingElement("material_uid")) {
    try {
      uids.push_back(parseElementUnsignedInt(*uid));
    } catch (const SceneParserExcep& e) {
      // Adds the location of the single "material_uid" that failed, which is more precise than
      // that of the whole model.
      throw SceneParserExcep(e.message + getElementLocationText(*uid));
    }
  }
  model->setMaterialUIDs(uids);
  return model;
}

// Accepts its material in either linking style and its position in the same way as parseModel,
// with "center" as the child name.
Reference<SceneNode> parseSphere(SceneParserContext& context, const TiXmlElement& element, const String&) {
  static const char* const allowed[] = {"center",   "center_end", "radius", "material_name", "material_uid",
                                        "keyframe", "name",       "uid",    nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeSphere> sphere(new SceneNodeSphere());
  sphere->setName(nameOrDefault(element, "Sphere"));
  sphere->setUID(parseChildUIDWithDefault(element, "uid"));
  // The uid takes precedence: when it is present, "material_name" is not read, so an undefined
  // name beside it raises no error.
  if (element.FirstChildElement("material_uid")) {
    sphere->setMaterialUID(parseChildUnsignedInt(element, "material_uid"));
  } else {
    const String name = parseChildString(element, "material_name");
    // Tested before the lookup below so that the message includes this element's location.
    if (!context.materials.find(name))
      throw SceneParserExcep(String("Material '") + name + String("' is not defined. ") +
                             getElementLocationText(element));
    sphere->setMaterial(getMaterialByName(context, name));
  }
  parsePositionOrKeyFrames(element, "center", sphere->keyframes);
  sphere->radius = parseChildReal(element, "radius");
  return sphere;
}

// Stores the links to geometry, materials and target object as uids and resolves none of them.
// "geometry_uid" and "density" have no default here, whereas "seed" falls back to 1 and
// "view_culling" to false.
Reference<SceneNode> parseScatter(SceneParserContext&, const TiXmlElement& element, const String&) {
  static const char* const allowed[] = {
      "name",    "uid",  "shader",    "geometry_uid", "material_uid", "target_object_uid",
      "density", "seed", "materials", "view_culling", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeScatter> scatter(new SceneNodeScatter());
  scatter->setName(parseChildString(element, "name"));
  scatter->setUID(parseChildUIDWithDefault(element, "uid"));
  scatter->shader = nestedShader(element);
  scatter->geometry_uid = parseChildUnsignedInt(element, "geometry_uid");
  const TiXmlElement& materials = getChildElement(element, "materials");
  for (const TiXmlElement* uid = materials.FirstChildElement("material_uid"); uid;
       uid = uid->NextSiblingElement("material_uid")) {
    try {
      scatter->material_uids.push_back(
          static_cast<uint32_t>(StringUtils::stringToUInt64(SceneParseUtils::getElementText(*uid).toStdString())));
    } catch (const StringUtilsExcep& e) {
      throw SceneParserExcep(String("Error parsing material UID: ") + String(e.what().c_str()));
    }
  }
  // Optional, and read with the same helper as the node's own uid, so a missing target gets the
  // same default as a missing "uid".
  scatter->target_object_uid = parseChildUIDWithDefault(element, "target_object_uid");
  scatter->density = parseChildReal(element, "density");
  scatter->seed = parseChildIntWithDefault(element, "seed", 1);
  scatter->view_culling = parseChildBoolWithDefault(element, "view_culling", false);
  return scatter;
}

// Keeps the shader code and the counts for the surface; no geometry is generated here. "num_u" and
// "num_v" must be given, while a missing "num_surfaces" means one surface.
Reference<SceneNode> parseParametricSurface(SceneParserContext&, const TiXmlElement& element, const String&) {
  static const char* const allowed[] = {"name", "uid", "shader", "num_u", "num_v", "num_surfaces", nullptr};
  checkAllowedChildElements(element, allowed);
  const String name = parseChildString(element, "name");
  Reference<SceneNodeParametricSurface> surface(new SceneNodeParametricSurface());
  surface->setName(name);
  surface->setUID(parseChildUIDWithDefault(element, "uid"));
  surface->shader = nestedShader(element);
  surface->num_u = parseChildCount(element, "num_u");
  surface->num_v = parseChildCount(element, "num_v");
  surface->num_surfaces = parseChildCountWithDefault(element, "num_surfaces", 1);
  return surface;
}

}  // namespace Zorvan::SceneParser
