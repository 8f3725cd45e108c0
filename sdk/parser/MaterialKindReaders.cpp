/*
 * Builds one new material from each kind element, filling its fields from child elements. Most
 * readers follow one path: startMaterial checks the child names and loads the textures, paramsOf
 * wraps that texture list, and the parameter readers then fill the channels. Legacy texture maps
 * are read after the channels they may replace, and they append to the same texture list, so the
 * order of the calls decides both the winning value and the texture indices. The scene context
 * passes through to the shared readers and supplies the media that transmissive kinds look up by
 * name.
 */
#include "sdk/parser/MaterialKindReaders.h"

#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/PluginMaterial.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/parser/MaterialReaderSupport.h"
#include "sdk/parser/MediumReaders.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/SpectrumReaders.h"

namespace Zorvan::SceneParser {

namespace {

// The medium a transmissive material holds inside it: by uid (bound later), else by the name of a medium read
// earlier in the document. A missing name fails where one is required; where it is optional, none or an empty
// name means no medium.
void readInternalMedium(SceneParserContext& context, const TiXmlElement& element, bool nameRequired, const char* kind,
                        MaterialNodeReference& medium) {
  // The uid wins: when both forms are present the name is not even looked up. Only the uid is
  // stored and medium.node is left as it was, so this path does not report a uid that matches no
  // medium.
  if (element.FirstChildElement("internal_medium_uid")) {
    medium.uid = parseChildUnsignedInt(element, "internal_medium_uid");
    return;
  }
  // The two branches differ in how a missing element ends: parseChildString has no default to fall
  // back on, while the optional form yields an empty string that the next check turns into an
  // early return.
  const String name = nameRequired ? parseChildString(element, "internal_medium_name") : rethrowAsParserExcep([&] {
    return SceneParseUtils::parseChildStringWithDefault(element, "internal_medium_name", String());
  });
  // Only the optional form stops here. A required name that is present but empty goes on to the
  // lookup and fails there like any other unknown name.
  if (!nameRequired && name.empty()) return;
  // The lookup sees only media already in the context, so a medium defined further down the
  // document is not found by name. Such a medium has to be referred to by uid.
  const Reference<SceneNodeMedium>* found = context.media.find(name);
  if (!found)
    throw SceneParserExcep(String("Error while loading ") + String(kind) + String(": medium with name '") + name +
                           String("' not already defined in scene file."));
  medium.node = *found;
}

// For flags that have no default, such as "transparent" of the specular kind. Optional flags go
// through parseChildBoolWithDefault instead.
bool readBool(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildBool(element, name); });
}

String readStringWithDefault(const TiXmlElement& element, const char* name, const char* defaultValue) {
  return rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, name, String(defaultValue)); });
}

// bump and displacement, then their legacy texture maps, for the kinds without an albedo.
template <class MaterialKind>
void readBumpAndDisplacementWithLegacyMaps(SceneParserContext& context, const TiXmlElement& element,
                                           const MaterialParamContext& params, const ParseDirectories& directories,
                                           MaterialKind& material) {
  // The parameter forms must be read first. parseLegacyTextureParams overwrites bump or
  // displacement when bump_map or displacement_map is present, so with both forms in the document
  // the legacy map wins.
  readBumpAndDisplacement(context, element, params, material);
  // parseLegacyTextureParams needs an albedo to write to, and these kinds have none. Neither
  // caller lists "albedo_texture" among its allowed names, so this reference is just a placeholder
  // dropped on return.
  Reference<WavelengthDependentParam> noAlbedo;
  parseLegacyTextureParams(context, element, material.textures, noAlbedo, material.bump, material.displacement,
                           directories);
}

// Tells a parameter element from a bare number by its children: an exponent holding a "constant"
// child is a parameter, one holding just the text 100 is not. parseNumberOrParam and the choice
// between the two Phong forms both depend on this test.
bool holdsParameter(const TiXmlElement& element) {
  return element.FirstChildElement("constant") || element.FirstChildElement("texture") ||
         element.FirstChildElement("shader");
}

// An absent table gives a null reference, so code using these material fields has to test for
// null.
Reference<TabulatedSpectralData> optionalTable(const TiXmlElement& element, const char* name) {
  const TiXmlElement* table = element.FirstChildElement(name);
  return table ? parseTabulatedSpectralData(*table) : Reference<TabulatedSpectralData>();
}

}  // namespace

Reference<WavelengthIndependentParam> parseNumberOrParam(SceneParserContext& context, const TiXmlElement& parent,
                                                         const char* name, const MaterialParamContext& params) {
  const TiXmlElement& child = getChildElement(parent, name);
  if (holdsParameter(child)) return parseWavelengthIndependentParam(context, child, params);
  // The number is read through the parent and the child's name, then wrapped as a constant. The
  // caller gets the same parameter type from either form and need not know which one the document
  // used.
  return Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(parseChildReal(parent, name)));
}

Reference<Material> parseDiffuseMaterial(SceneParserContext& context, const TiXmlElement& element,
                                         const ParseDirectories& directories) {
  static const char* const ownNames[] = {"colour",           "albedo_spectrum",         "albedo_texture", "bump_map",
                                         "displacement_map", "random_triangle_colours", "albedo",         nullptr};
  Reference<DiffuseMaterial> material = startMaterial<DiffuseMaterial>(context, element, ownNames, directories);
  // The context points at the material's own texture list and at the caller's directories instead
  // of copying them. It therefore has to be used while both are alive, and it also sees textures
  // appended after this line.
  const MaterialParamContext params = paramsOf(*material, directories);
  material->albedo = parseAlbedoParam(context, element, params);
  readBumpAndDisplacement(context, element, params, *material);
  // Runs after the albedo, bump and displacement reads because each legacy map found replaces the
  // value already there. Moved before them, its results would be overwritten, bump and
  // displacement even by a null when the newer element is absent.
  parseLegacyTextureParams(context, element, material->textures, material->albedo, material->bump,
                           material->displacement, directories);
  material->random_triangle_colours = parseChildBoolWithDefault(element, "random_triangle_colours", false);
  readEmissions(context, element, params, *material);
  material->layer = static_cast<uint32_t>(parseChildCountWithDefault(element, "layer", 0));
  material->normal_map = parseOptionalVec3Param(context, element, "normal_map", params);
  return material;
}

Reference<Material> parseDiffuseTransmitter(SceneParserContext& context, const TiXmlElement& element,
                                            const ParseDirectories& directories) {
  static const char* const ownNames[] = {"colour", "albedo_texture",       "albedo_spectrum",     "displacement_map",
                                         "albedo", "internal_medium_name", "internal_medium_uid", nullptr};
  Reference<DiffuseTransmitter> material = startMaterial<DiffuseTransmitter>(context, element, ownNames, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  material->albedo = parseAlbedoParam(context, element, params);
  readBumpAndDisplacement(context, element, params, *material);
  parseLegacyTextureParams(context, element, material->textures, material->albedo, material->bump,
                           material->displacement, directories);
  // The medium is optional here, unlike in the specular and glossy transparent kinds: a
  // transmitter that names none keeps an empty reference. The kind string is used only in the
  // error text for an unknown name.
  readInternalMedium(context, element, false, "diffuse_transmitter", material->internal_medium);
  readEmissions(context, element, params, *material);
  readNormalMapAndLayer(context, element, params, *material);
  return material;
}

Reference<Material> parseOrenNayarMaterial(SceneParserContext& context, const TiXmlElement& element,
                                           const ParseDirectories& directories) {
  static const char* const ownNames[] = {"sigma",          "albedo",   "colour",           "albedo_spectrum",
                                         "albedo_texture", "bump_map", "displacement_map", nullptr};
  Reference<OrenNayarMaterial> material = startMaterial<OrenNayarMaterial>(context, element, ownNames, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  material->albedo = parseAlbedoParam(context, element, params);
  readBumpAndDisplacement(context, element, params, *material);
  parseLegacyTextureParams(context, element, material->textures, material->albedo, material->bump,
                           material->displacement, directories);
  // Accepts both a plain number and a parameter element, so older documents with a bare sigma and
  // newer ones with a texture or shader go through the same line.
  material->sigma = parseNumberOrParam(context, element, "sigma", params);
  readEmissions(context, element, params, *material);
  readNormalMapAndLayer(context, element, params, *material);
  return material;
}

Reference<Material> parsePhongMaterial(SceneParserContext& context, const TiXmlElement& element,
                                       const ParseDirectories& directories) {
  const TiXmlElement* exponent = element.FirstChildElement("exponent");
  // The decision is made before any child check because the two forms allow different names. An
  // element without an exponent also goes to the legacy reader, so the code below can dereference
  // the pointer. Every other element is judged by the exponent alone: one with a bare number is
  // legacy even if it carries newer children such as diffuse_albedo, which the legacy list does
  // not allow.
  if (!exponent || !holdsParameter(*exponent)) return parseLegacyPhongMaterial(context, element, directories);

  static const char* const ownNames[] = {
      "exponent", "nk_data", "ior", "fresnel_scale", "diffuse_albedo", "specular_reflectivity", nullptr};
  Reference<PhongMaterial> material = startMaterial<PhongMaterial>(context, element, ownNames, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  material->diffuse_albedo = parseOptionalWavelengthDependentParam(context, element, "diffuse_albedo", params);
  material->specular_reflectivity =
      parseOptionalWavelengthDependentParam(context, element, "specular_reflectivity", params);
  material->exponent = parseWavelengthIndependentParam(context, *exponent, params);
  readBumpAndDisplacement(context, element, params, *material);
  readEmissions(context, element, params, *material);
  readNormalMapAndLayer(context, element, params, *material);
  // parseNumberOrParam expects the child to exist, so its presence is tested first. An absent
  // fresnel_scale stays a null reference, which keeps it distinct from an explicit value such as
  // 1.
  material->fresnel_scale = element.FirstChildElement("fresnel_scale")
                                ? parseNumberOrParam(context, element, "fresnel_scale", params)
                                : Reference<WavelengthIndependentParam>();
  material->ior = parseChildRealWithDefault(element, "ior", 1.5);
  material->nk_data = readStringWithDefault(element, "nk_data", "");
  return material;
}

Reference<Material> parseLegacyPhongMaterial(SceneParserContext& context, const TiXmlElement& element,
                                             const ParseDirectories& directories) {
  static const char* const allowed[] = {"exponent",
                                        "nk_data",
                                        "diffuse",
                                        "ior",
                                        "fresnel_scale",
                                        "albedo_texture",
                                        "bump_map",
                                        "exponent_map",
                                        "diffuse_albedo_spectrum",
                                        "specular_reflectivity_spectrum",
                                        "displacement_map",
                                        nullptr};
  // This form does not go through startMaterial, so the surface channel names are not added to the
  // list. Children such as "emission", "layer" or "normal_map" belong to the current form only.
  checkAllowedChildElements(element, allowed);
  const String nkData = readStringWithDefault(element, "nk_data", "");

  Reference<Spectrum> diffuse;
  Reference<Spectrum> specular;
  // The sources are ranked: nk_data, then specular_reflectivity_spectrum, then the diffuse colour,
  // then diffuse_albedo_spectrum. Only the first present is used and the lower ones are not read.
  // The first two set a diffuse albedo of zero, and the specular spectrum stays null in every
  // branch but the second.
  if (!nkData.empty()) {
    diffuse = Reference<Spectrum>(new UniformSpectrum(0.0));
  } else if (const TiXmlElement* specularElement = element.FirstChildElement("specular_reflectivity_spectrum")) {
    specular = parseSpectrum(context, *specularElement);
    diffuse = Reference<Spectrum>(new UniformSpectrum(0.0));
  } else if (element.FirstChildElement("diffuse")) {
    const Vec3d colour = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, "diffuse"); });
    diffuse = Reference<Spectrum>(new RGBSpectrum(colour, 2.2));
  } else {
    // The last resort has no fallback, so diffuse_albedo_spectrum is required when none of the
    // other three sources is given.
    diffuse = parseSpectrum(context, getChildElement(element, "diffuse_albedo_spectrum"));
  }

  Reference<PhongMaterial> material(new PhongMaterial());
  parseTextures(context, element, material->textures, directories);
  material->diffuse_albedo = Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(diffuse));
  // An albedo_texture replaces the diffuse albedo chosen above whichever source it came from,
  // including the zero set for nk_data or a specular spectrum.
  parseLegacyTextureParams(context, element, material->textures, material->diffuse_albedo, material->bump,
                           material->displacement, directories);
  // The number is read even when an exponent_map follows, so the map does not make the "exponent"
  // child optional.
  material->exponent = Reference<WavelengthIndependentParam>(
      new ConstantWavelengthIndependentParam(parseChildReal(element, "exponent")));
  // This map is appended after the albedo, bump and displacement maps. If the list was empty and
  // only albedo_texture and bump_map were given, they hold 0 and 1 and the exponent map gets 2.
  const int32_t exponentMap = parseLegacyTexture(context, element, "exponent_map", material->textures, directories);
  // Index 0 is a valid texture and -1 means the element is absent, so the test has to include
  // zero.
  if (exponentMap >= 0)
    material->exponent = Reference<WavelengthIndependentParam>(new TextureWavelengthIndependentParam(exponentMap));
  material->specular_reflectivity =
      specular ? Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(specular))
               : Reference<WavelengthDependentParam>();
  material->ior = parseChildRealWithDefault(element, "ior", 1.5);
  material->nk_data = nkData;
  return material;
}

Reference<Material> parseSpecularMaterial(SceneParserContext& context, const TiXmlElement& element,
                                          const ParseDirectories& directories) {
  static const char* const ownNames[] = {"internal_medium_name",
                                         "transparent",
                                         "bump_map",
                                         "displacement_map",
                                         "absorption_layer_transmittance",
                                         "arch_glass",
                                         "tabulated_external_reflection_coefficient",
                                         "tabulated_internal_reflection_coefficient",
                                         "tabulated_transmission_coefficient",
                                         "internal_medium_uid",
                                         "private_data",
                                         nullptr};
  Reference<SpecularMaterial> material = startMaterial<SpecularMaterial>(context, element, ownNames, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  readBumpAndDisplacementWithLegacyMaps(context, element, params, directories, *material);
  // Here the medium is required: without a uid the name has to be present and known, even when
  // "transparent" is false.
  readInternalMedium(context, element, true, "specular", material->internal_medium);
  material->transparent = readBool(element, "transparent");
  material->absorption_layer_transmittance =
      parseOptionalWavelengthDependentParam(context, element, "absorption_layer_transmittance", params);
  readEmissions(context, element, params, *material);
  readNormalMapAndLayer(context, element, params, *material);
  material->arch_glass = parseChildBoolWithDefault(element, "arch_glass", false);
  // The three tables are independent of each other: each one missing from the document is left
  // null without affecting the other two.
  material->tabulated_external_reflection_coefficient =
      optionalTable(element, "tabulated_external_reflection_coefficient");
  material->tabulated_internal_reflection_coefficient =
      optionalTable(element, "tabulated_internal_reflection_coefficient");
  material->tabulated_transmission_coefficient = optionalTable(element, "tabulated_transmission_coefficient");
  material->private_data = readStringWithDefault(element, "private_data", "");
  return material;
}

Reference<Material> parseGlossyTransparent(SceneParserContext& context, const TiXmlElement& element,
                                           const ParseDirectories& directories) {
  static const char* const ownNames[] = {
      "internal_medium_name", "exponent", "bump_map", "displacement_map", "absorption_layer_transmittance",
      "internal_medium_uid",  nullptr};
  Reference<GlossyTransparent> material = startMaterial<GlossyTransparent>(context, element, ownNames, directories);
  const MaterialParamContext params = paramsOf(*material, directories);
  readBumpAndDisplacementWithLegacyMaps(context, element, params, directories, *material);
  // The exponent has no default in this kind. The child must be there, as a number or as a
  // parameter element.
  material->exponent = parseNumberOrParam(context, element, "exponent", params);
  readInternalMedium(context, element, true, "glossy_transparent", material->internal_medium);
  material->absorption_layer_transmittance =
      parseOptionalWavelengthDependentParam(context, element, "absorption_layer_transmittance", params);
  readEmissions(context, element, params, *material);
  readNormalMapAndLayer(context, element, params, *material);
  return material;
}

// The context and directories are unnamed because this kind reads only plain values: it has no
// textures, medium or parameter elements. The signature still has to match the other readers so
// that all can sit in one table of function pointers.
Reference<Material> parseSunSkyMaterial(SceneParserContext&, const TiXmlElement& element, const ParseDirectories&) {
  static const char* const allowed[] = {"sundir",        "turbidity", "extra_atmospheric",
                                        "enable_sky",    "sun_layer", "sky_layer",
                                        "backface_emit", "model",     nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SunSkyMaterial> material(new SunSkyMaterial());
  material->sundir = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, "sundir"); });
  material->turbidity = parseChildReal(element, "turbidity");
  material->extra_atmospheric = parseChildBoolWithDefault(element, "extra_atmospheric", false);
  // The default is true, unlike the other flag read here, so a document that leaves the element
  // out still gets the sky.
  material->enable_sky = parseChildBoolWithDefault(element, "enable_sky", true);
  material->sun_layer = static_cast<uint32_t>(parseChildCountWithDefault(element, "sun_layer", 0));
  material->sky_layer = static_cast<uint32_t>(parseChildCountWithDefault(element, "sky_layer", 0));
  material->model = readStringWithDefault(element, "model", "original");
  return material;
}

Reference<Material> parsePluginMaterial(SceneParserContext& context, const TiXmlElement& element,
                                        const ParseDirectories& directories) {
  Reference<PluginMaterial> material(new PluginMaterial());
  // Textures come first so that the parameters below can refer to them. This reader does not call
  // checkAllowedChildElements, so it does not itself refuse unknown children of the plug-in
  // element.
  parseTextures(context, element, material->textures, directories);
  // Only the plug-in path is resolved against the base directory; material_name is kept as
  // written.
  material->plugin_name = resolvePath(directories.baseDirectory, parseChildString(element, "plugin_name"));
  material->material_name = parseChildString(element, "material_name");
  const MaterialParamContext params = paramsOf(*material, directories);
  for (const TiXmlElement* param = element.FirstChildElement("param"); param;
       param = param->NextSiblingElement("param")) {
    const String name = parseChildString(*param, "name");
    // Each param yields one entry, in the list of the first type found; a param holding both
    // "wavelength_dependent" and "vec3" keeps only the former. Order is kept within a list but not
    // across lists: vec3 A, displacement B, vec3 C give vec3 {A, C} and displacement {B}. Repeated
    // names are all kept. The wavelength_independent and volume readers take the param and a child
    // name, the others take the child itself.
    if (const TiXmlElement* child = param->FirstChildElement("wavelength_dependent"))
      material->wavelength_dependent_params.push_back({name, parseWavelengthDependentParam(context, *child, params)});
    else if (param->FirstChildElement("wavelength_independent"))
      material->wavelength_independent_params.push_back(
          {name, parseRequiredWavelengthIndependentParam(context, *param, "wavelength_independent", params)});
    else if (const TiXmlElement* child = param->FirstChildElement("displacement"))
      material->displacement_params.push_back({name, parseDisplacementParam(context, *child, params)});
    else if (param->FirstChildElement("volume"))
      material->volume_params.push_back({name, parseVolumeParam(context, *param, "volume")});
    else if (const TiXmlElement* child = param->FirstChildElement("vec3"))
      material->vec3_params.push_back({name, parseVec3Param(context, *child, params)});
    else
      throw SceneParserExcep(String("failed to find valid param type."));
  }
  return material;
}

}  // namespace Zorvan::SceneParser
