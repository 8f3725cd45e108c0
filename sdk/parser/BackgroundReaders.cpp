/*
 * Turns the XML descriptions of a scene's surroundings into background settings nodes. Each reader
 * first checks the child elements, then reads their values and hangs a material on a new node: a
 * plain spectrum or an image becomes a black emitting diffuse material, a skylight becomes a sun
 * and sky material, and the general form reads any material. parseEnvMap only picks one of the two
 * image readers, which differ in the coordinate generator they pass to emittingImage.
 */
#include "sdk/parser/BackgroundReaders.h"

#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/Rotation.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/material/TexCoordGenerator.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/parser/EmissionReaders.h"
#include "sdk/parser/MaterialReaders.h"
#include "sdk/parser/SpectrumReaders.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"

namespace Zorvan::SceneParser {

namespace {

Reference<WavelengthDependentParam> constantParam(const Reference<Spectrum>& spectrum) {
  return Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(spectrum));
}

// Wraps one number as a constant spectrum parameter: 0.0 serves as a black albedo, and an image's
// gain as its base emission.
Reference<WavelengthDependentParam> uniformParam(double value) {
  return constantParam(Reference<Spectrum>(new UniformSpectrum(value)));
}

// Sets only the material; uid, name and emission scale keep the node's own initial values. Readers
// of elements that carry a uid and name call readIdentity instead.
Reference<SceneNode> backgroundWith(const Reference<Material>& material) {
  Reference<SceneNodeBackgroundSettings> node(new SceneNodeBackgroundSettings());
  node->background_material = material;
  return node;
}

void readIdentity(const TiXmlElement& element, SceneNode& node) {
  node.setUID(parseChildUIDWithDefault(element, "uid"));
  // The string helper comes from SceneParseUtils, so its call runs inside rethrowAsParserExcep to
  // let callers handle a failure as a parser exception.
  node.setName(rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, "name", String("Background Settings")); }));
}

// A black diffuse material that emits the image at path, wrapped around the scene by the generator, scaled by
// gain.
Reference<SceneNode> emittingImage(const TiXmlElement& element, const ParseDirectories& directories,
                                   const Reference<TexCoordGenerator>& generator) {
  const double gain = parseChildReal(element, "gain");
  const String path = resolvePath(directories.baseDirectory, parseChildString(element, "path"));
  Reference<DiffuseMaterial> material(new DiffuseMaterial());
  material->albedo = uniformParam(0.0);
  // Index 0 refers to the texture pushed below, so that texture must stay the first in the
  // material's list.
  material->emission = Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(0));
  // The gain goes into the base emission, not into the texture's coefficients: a gain of 2.5
  // becomes a uniform spectrum of 2.5.
  material->base_emission = uniformParam(gain);
  Texture texture;
  texture.path = path;
  // Replaces the default exponent of 2.2, so the image's values are taken as linear.
  texture.exponent = 1.0;
  texture.tex_coord_generator = generator;
  // The list takes a copy, so the texture must be complete by now; later changes to the local
  // would not reach the material.
  material->textures.push_back(texture);
  return backgroundWith(material);
}

}  // namespace

Reference<SceneNode> parseBackground(SceneParserContext& context, const TiXmlElement& element) {
  // The null entry marks the end, since the array is passed without a length.
  static const char* const allowed[] = {"spectrum", nullptr};
  checkAllowedChildElements(element, allowed);
  const TiXmlElement* spectrumElement = element.FirstChildElement("spectrum");
  // The spectrum is required: without it there would be nothing to emit, so the error names the
  // element's location.
  if (!spectrumElement)
    throw SceneParserExcep(String("No 'spectrum' element found in background element. ") +
                           getElementLocationText(element));
  const Reference<Spectrum> spectrum = parseSpectrum(context, *spectrumElement);
  Reference<DiffuseMaterial> material(new DiffuseMaterial());
  // With a zero albedo the background only emits and reflects nothing.
  material->albedo = uniformParam(0.0);
  material->base_emission = constantParam(spectrum);
  return backgroundWith(material);
}

Reference<SceneNode> parseBackgroundSettings(SceneParserContext& context, const TiXmlElement& element,
                                             const ParseDirectories& directories) {
  static const char* const allowed[] = {"background_material", "emission_scale", "uid", "name", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeBackgroundSettings> node(new SceneNodeBackgroundSettings());
  readIdentity(element, *node);
  // Both the material and the scale are optional; a missing one leaves the node's initial value in
  // place.
  if (const TiXmlElement* material = element.FirstChildElement("background_material"))
    node->background_material = parseMaterialElement(context, *material, directories);
  if (const TiXmlElement* scale = element.FirstChildElement("emission_scale"))
    node->emission_scale = parseEmissionScale(*scale);
  return node;
}

Reference<SceneNode> parseSkylight(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {
      "sundir", "turbidity", "extra_atmospheric", "enable_sky", "sky_layer", "sun_layer", "uid", "model",
      "name",   nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeBackgroundSettings> node(new SceneNodeBackgroundSettings());
  readIdentity(element, *node);
  Reference<SunSkyMaterial> sky(new SunSkyMaterial());
  // The direction and turbidity are read without a fallback value, while the settings after them
  // each supply one.
  sky->sundir = parseChildVec3(element, "sundir");
  sky->turbidity = parseChildReal(element, "turbidity");
  sky->extra_atmospheric = parseChildBoolWithDefault(element, "extra_atmospheric", false);
  // The casts count on the helper never giving a negative number: -1 would turn into layer mask
  // 4294967295.
  sky->sky_layer = static_cast<uint32_t>(parseChildCountWithDefault(element, "sky_layer", 0));
  sky->sun_layer = static_cast<uint32_t>(parseChildCountWithDefault(element, "sun_layer", 0));
  // The model name is stored as read, without a check against known names here; a missing one
  // becomes "original".
  sky->model = rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, "model", String("original")); });
  node->background_material = sky;
  return node;
}

Reference<SceneNode> parseEnvMap(SceneParserContext& context, const TiXmlElement& element,
                                 const ParseDirectories& directories) {
  static const char* const kinds[] = {"latlong", "spherical", nullptr};
  checkChildElementsOneOf(element, kinds);
  // If both kinds got past the check, "latlong" would win because it is looked up first.
  if (const TiXmlElement* latlong = element.FirstChildElement("latlong"))
    return parseLatLongEnvMap(context, *latlong, directories);
  // The lookup is dereferenced directly, so checkChildElementsOneOf must already have refused an
  // element that has neither kind.
  return parseSphericalEnvMap(context, *element.FirstChildElement("spherical"), directories);
}

Reference<SceneNode> parseLatLongEnvMap(SceneParserContext&, const TiXmlElement& element,
                                        const ParseDirectories& directories) {
  static const char* const allowed[] = {"gain", "path", nullptr};
  checkAllowedChildElements(element, allowed);
  // A latitude-longitude image uses the generator for the ordinary spherical projection, with a
  // default-constructed rotation of its own.
  return emittingImage(
      element, directories,
      Reference<TexCoordGenerator>(new SphericalTexCoordGenerator(Reference<Rotation>(new MatrixRotation()))));
}

Reference<SceneNode> parseSphericalEnvMap(SceneParserContext&, const TiXmlElement& element,
                                          const ParseDirectories& directories) {
  static const char* const allowed[] = {"width", "gain", "path", nullptr};
  checkAllowedChildElements(element, allowed);
  // The environment generator is the only difference in the result from the latlong reader; gain,
  // path and material are handled alike in emittingImage.
  return emittingImage(
      element, directories,
      Reference<TexCoordGenerator>(new SphericalEnvTexCoordGenerator(Reference<Rotation>(new MatrixRotation()))));
}

}  // namespace Zorvan::SceneParser
