/*
 * Builds the materials that combine other materials. Apart from the legacy blend, each reader
 * creates its node through a start helper that is given the element names, takes a parameter
 * context from paramsOf for that node, and then fills in references and parameters from the child
 * elements. A reference ends up either as a uid or as a node found by name, through readReference
 * or, for sums, in parallel lists. Errors in references pass through guarded, which puts the
 * material kind in front of the message.
 */
#include "sdk/parser/CompositeMaterialReaders.h"

#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/SumMaterial.h"
#include "sdk/parser/MaterialReaderSupport.h"
#include "sdk/parser/SceneParserContext.h"

namespace Zorvan::SceneParser {

namespace {

// Runs read; a failure inside becomes prefix + its message + "." + the kind element's place.
template <class Read>
void guarded(const char* prefix, const TiXmlElement& kind, Read&& read) {
  // Only SceneParserExcep is rewritten, and other exception types pass through unchanged. The
  // caught message already ends up between prefix and location, so the reading code inside need
  // not mention the material kind.
  try {
    read();
  } catch (const SceneParserExcep& e) {
    throw SceneParserExcep(String(prefix) + e.message + String(".") + getElementLocationText(kind));
  }
}

// The uid is preferred: when both elements are present, the name is not read. A uid is stored
// without looking the material up, whereas a name is resolved at once through the context, so a
// successful call writes just one of the two fields.
void readReference(SceneParserContext& context, const TiXmlElement& element, const char* uidName, const char* nameName,
                   MaterialNodeReference& reference) {
  if (element.FirstChildElement(uidName))
    reference.uid = parseChildUnsignedInt(element, uidName);
  else
    reference.node = getMaterialByName(context, parseChildString(element, nameName));
}

const char* const blendPrefix = "Error while parsing blend material: ";

// Both blend forms use this, so their reference errors carry the same prefix. Each side chooses
// uid or name on its own, which makes a_mat_uid together with b_name a valid mix.
void readBlendReferences(SceneParserContext& context, const TiXmlElement& element, BlendMaterial& material) {
  guarded(blendPrefix, element, [&] {
    readReference(context, element, "a_mat_uid", "a_name", material.a);
    readReference(context, element, "b_mat_uid", "b_name", material.b);
  });
}

Reference<WavelengthIndependentParam> requiredScalar(SceneParserContext& context, const TiXmlElement& element,
                                                     const char* name, const MaterialParamContext& params) {
  return parseRequiredWavelengthIndependentParam(context, element, name, params);
}

}  // namespace

// The presence of blend_factor selects the legacy form before any name is checked. An element with
// both blend_factor and the newer blend child is therefore judged by the legacy list, which does
// not contain blend.
Reference<Material> parseBlendMaterial(SceneParserContext& context, const TiXmlElement& element,
                                       const ParseDirectories& directories) {
  if (element.FirstChildElement("blend_factor")) return parseLegacyBlendMaterial(context, element, directories);

  static const char* const allowed[] = {"blend",     "a_name",    "b_name",        "step_blend",         "texture",
                                        "a_mat_uid", "b_mat_uid", "backface_emit", "shared_shader_info", nullptr};
  Reference<BlendMaterial> material = startMixingMaterial<BlendMaterial>(context, element, allowed, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  readBlendReferences(context, element, *material);
  // The blend amount is held as a displacement parameter, the same type the legacy reader builds
  // by hand from its number or map.
  material->blend = parseDisplacementParam(context, getChildElement(element, "blend"), params);
  material->step_blend = parseChildBoolWithDefault(element, "step_blend", false);
  return material;
}

// The legacy form gives the blend as a number or as a texture, and both are converted to the
// DisplacementParam that the current form also stores. The name list here is complete in itself,
// so elements such as backface_emit are accepted by the current form only.
Reference<Material> parseLegacyBlendMaterial(SceneParserContext& context, const TiXmlElement& element,
                                             const ParseDirectories& directories) {
  static const char* const allowed[] = {"blend_factor", "a_name",    "b_name",    "blend_map", "displacement_map",
                                        "step_blend",   "a_mat_uid", "b_mat_uid", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<BlendMaterial> material(new BlendMaterial());
  Reference<DisplacementParam> blend;
  const int32_t blendMap = parseLegacyTexture(context, element, "blend_map", material->textures, directories);
  // Index 0 is a usable texture, so the test is for negative values, which mean there is no map. A
  // map takes precedence and blend_factor is then not read here; without one, a blend_factor of
  // 0.3 becomes a constant 0.3.
  if (blendMap >= 0)
    blend = Reference<DisplacementParam>(new TextureDisplacementParam(blendMap));
  else
    blend = Reference<DisplacementParam>(new ConstantDisplacementParam(parseChildReal(element, "blend_factor")));
  readBlendReferences(context, element, *material);
  material->blend = blend;
  material->step_blend = parseChildBoolWithDefault(element, "step_blend", false);
  return material;
}

// Each mat child appends one entry to material_uids, material_nodes and weights, so the lists stay
// in step and one index describes one component. For a mat with uid 7 followed by a mat named
// steel, the uids are 7 and NO_UID, and the nodes are null and the steel material. Without mat
// children nothing is appended.
Reference<Material> parseSumMaterial(SceneParserContext& context, const TiXmlElement& element,
                                     const ParseDirectories& directories) {
  static const char* const allowed[] = {"weight", "mat_name", "mat", "backface_emit", "shared_shader_info", nullptr};
  Reference<SumMaterial> material = startMixingMaterial<SumMaterial>(context, element, allowed, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  // The weights are read inside the guard as well, so their errors carry the sum prefix just as
  // reference errors do.
  guarded("Error while parsing sum material: ", element, [&] {
    for (const TiXmlElement* mat = element.FirstChildElement("mat"); mat; mat = mat->NextSiblingElement("mat")) {
      if (mat->FirstChildElement("mat_uid")) {
        material->material_uids.push_back(parseChildUnsignedInt(*mat, "mat_uid"));
        // The null node holds the place of this component; without it, later nodes would slip to
        // the wrong uid and weight.
        material->material_nodes.push_back(Reference<SceneNode>());
      } else {
        material->material_nodes.push_back(getMaterialByName(context, parseChildString(*mat, "mat_name")));
        material->material_uids.push_back(SceneNode::NO_UID);
      }
      // The model keeps weights as wavelength-independent parameters; their elements read the same way.
      material->weights.push_back(parseWavelengthIndependentParam(context, getChildElement(*mat, "weight"), params));
    }
  });
  return material;
}

// Roughness is required, while absorption, thickness and fresnel_scale are optional; ior falls
// back to 1.5 and interference to false. A new element read directly by this reader also has to be
// listed in ownNames.
Reference<Material> parseCoatingMaterial(SceneParserContext& context, const TiXmlElement& element,
                                         const ParseDirectories& directories) {
  static const char* const ownNames[] = {"roughness",
                                         "thickness",
                                         "nk_data",
                                         "ior",
                                         "fresnel_scale",
                                         "diffuse_albedo",
                                         "specular_reflectivity",
                                         "substrate_material_uid",
                                         "substrate_material_name",
                                         "interference",
                                         "absorption",
                                         nullptr};
  Reference<CoatingMaterial> material = startMaterial<CoatingMaterial>(context, element, ownNames, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  material->absorption = parseOptionalWavelengthDependentParam(context, element, "absorption", params);
  material->roughness = requiredScalar(context, element, "roughness", params);
  // The writer leaves a coating without thickness out, so a missing element reads back as none.
  material->thickness = parseOptionalWavelengthIndependentParam(context, element, "thickness", params);
  readBumpAndDisplacement(context, element, params, *material);
  readEmissions(context, element, params, *material);
  readNormalMapAndLayer(context, element, params, *material);
  material->fresnel_scale = parseOptionalWavelengthIndependentParam(context, element, "fresnel_scale", params);
  material->ior = parseChildRealWithDefault(element, "ior", 1.5);
  material->interference = parseChildBoolWithDefault(element, "interference", false);
  // Only the substrate reference is guarded, so errors from the parameters above keep their own
  // wording without the coating prefix.
  guarded("Error while parsing coating material: ", element, [&] {
    readReference(context, element, "substrate_material_uid", "substrate_material_name", material->substrate);
  });
  return material;
}

// Front and back each have their own reference, roughness and optional Fresnel scale, while r_f,
// transmittance and ior are shared by the two sides. The references are read first, so a failing
// reference is reported before a faulty parameter.
Reference<Material> parseDoubleSidedThinMaterial(SceneParserContext& context, const TiXmlElement& element,
                                                 const ParseDirectories& directories) {
  static const char* const ownNames[] = {"front_roughness",
                                         "back_roughness",
                                         "nk_data",
                                         "ior",
                                         "front_fresnel_scale",
                                         "back_fresnel_scale",
                                         "transmittance",
                                         "r_f",
                                         "front_material_uid",
                                         "back_material_uid",
                                         "front_material_name",
                                         "back_material_name",
                                         nullptr};
  Reference<DoubleSidedThinMaterial> material =
      startMaterial<DoubleSidedThinMaterial>(context, element, ownNames, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  guarded("Error while parsing double_sided_thin material: ", element, [&] {
    readReference(context, element, "front_material_uid", "front_material_name", material->front);
    readReference(context, element, "back_material_uid", "back_material_name", material->back);
  });
  // The four parameters from here to back_roughness are required, unlike the Fresnel scales after
  // them. Of the four, only transmittance may depend on wavelength.
  material->r_f = requiredScalar(context, element, "r_f", params);
  material->transmittance = parseRequiredWavelengthDependentParam(context, element, "transmittance", params);
  material->front_roughness = requiredScalar(context, element, "front_roughness", params);
  material->back_roughness = requiredScalar(context, element, "back_roughness", params);
  material->front_fresnel_scale =
      parseOptionalWavelengthIndependentParam(context, element, "front_fresnel_scale", params);
  material->back_fresnel_scale =
      parseOptionalWavelengthIndependentParam(context, element, "back_fresnel_scale", params);
  readBumpAndDisplacement(context, element, params, *material);
  readEmissions(context, element, params, *material);
  readNormalMapAndLayer(context, element, params, *material);
  material->ior = parseChildRealWithDefault(element, "ior", 1.5);
  return material;
}

}  // namespace Zorvan::SceneParser
