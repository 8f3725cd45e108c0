/*
 * Turns the XML of one material channel into a parameter object: a constant, an index into the
 * material's texture list, or a shader description. A family's main reader first checks that the
 * element holds a variant the family allows, then reads a constant itself or leaves the choice to
 * textureOrShader, which uses two templates shared by the families. The by-name forms find a child
 * of the material and pass it to those same readers. The material's textures must be in the
 * MaterialParamContext before its parameters are read, because an index is checked against their
 * count at once.
 */
#include "sdk/parser/ParamReaders.h"

#include "sdk/material/Spectrum.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/SpectrumReaders.h"
#include "utils/files/FileUtils.h"
#include "utils/text/StringUtils.h"

namespace Zorvan::SceneParser {

namespace {

// Both lists end in nullptr because checkChildElementsOneOf is given no length. A variant added
// here also needs a branch in the readers, as textureOrShader takes whatever is not a texture to
// be a shader.
const char* const variantsWithConstant[] = {"constant", "texture", "shader", nullptr};
// For a family without a constant form: a "constant" child is turned away by the check and does
// not reach textureOrShader, which would look for a shader that is not there.
const char* const variantsWithoutConstant[] = {"texture", "shader", nullptr};

// Wrapped so that a failed integer read surfaces as the parser's own exception type, like the
// other failures here.
int32_t readInt(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, name); });
}

// Takes the "texture" element itself, not the parameter around it. With two textures the indices 0
// and 1 pass and 2 is refused; with no textures even 0 is refused, since 0 >= 0 holds.
// params.textures is dereferenced and so must not be null.
template <class TextureParam>
Reference<TextureParam> textureParam(const TiXmlElement& element, const MaterialParamContext& params) {
  const int32_t index = readInt(element, "texture_index");
  const uint64_t count = params.textures->size();
  // The sign is tested before the cast, so only non-negative values are converted; -1 would turn
  // into 18446744073709551615.
  if (index < 0 || static_cast<uint64_t>(index) >= count)
    throw SceneParserExcep(String("Texture index '" + StringUtils::int32ToString(index) +
                                  "' is out of bounds: this material has " +
                                  StringUtils::int64ToString(static_cast<int64_t>(count)) + " textures.") +
                           getElementLocationText(element));
  return Reference<TextureParam>(new TextureParam(index));
}

// Takes the "shader" element and gives the finished ShaderInfo to the parameter's constructor.
// params.directories must not be null, as it is dereferenced for the include paths.
template <class ShaderParamT>
Reference<ShaderParamT> shaderParam(SceneParserContext& context, const TiXmlElement& element,
                                    const MaterialParamContext& params) {
  return Reference<ShaderParamT>(new ShaderParamT(parseShaderInfo(context, element, *params.directories)));
}

// The texture and shader variants every family shares; element holds exactly one variant, already checked.
template <class Base, class TextureParam, class ShaderParamT>
Reference<Base> textureOrShader(SceneParserContext& context, const TiXmlElement& element,
                                const MaterialParamContext& params) {
  // The dereference of the shader child below relies on the caller having run
  // checkChildElementsOneOf; without that, an element holding neither variant would give a null
  // pointer.
  if (const TiXmlElement* texture = element.FirstChildElement("texture"))
    return textureParam<TextureParam>(*texture, params);
  return shaderParam<ShaderParamT>(context, *element.FirstChildElement("shader"), params);
}

// getChildElement yields an element and not a pointer, so there is no null to test before read is
// called. Base appears only in the return type and must be named by the caller, while Read is
// deduced.
template <class Base, class Read>
Reference<Base> required(const TiXmlElement& parent, const char* name, Read&& read) {
  return read(getChildElement(parent, name));
}

// Only absence gives null: a child that is present but malformed still goes through read and fails
// there, as in the required form. A caller can therefore take null to mean that the scene did not
// give this parameter.
template <class Base, class Read>
Reference<Base> optional(const TiXmlElement& parent, const char* name, Read&& read) {
  const TiXmlElement* child = parent.FirstChildElement(name);
  return child ? read(*child) : Reference<Base>();
}

}  // namespace

Reference<WavelengthDependentParam> parseWavelengthDependentParam(SceneParserContext& context,
                                                                  const TiXmlElement& element,
                                                                  const MaterialParamContext& params) {
  checkChildElementsOneOf(element, variantsWithConstant);
  // Here "constant" is an element with a spectrum inside, so the element itself is passed on. The
  // other two families with a constant keep a bare number in it and read it by name from the
  // parent.
  if (const TiXmlElement* constant = element.FirstChildElement("constant"))
    return parseConstantWavelengthDependentParam(context, *constant);
  return textureOrShader<WavelengthDependentParam, TextureWavelengthDependentParam, ShaderWavelengthDependentParam>(
      context, element, params);
}

Reference<WavelengthIndependentParam> parseWavelengthIndependentParam(SceneParserContext& context,
                                                                      const TiXmlElement& element,
                                                                      const MaterialParamContext& params) {
  checkChildElementsOneOf(element, variantsWithConstant);
  // The lookup serves only to pick the variant; parseChildReal finds the child again by name and
  // so is given the parent. A "constant" of 0.5 becomes a ConstantWavelengthIndependentParam of
  // 0.5.
  if (element.FirstChildElement("constant"))
    return Reference<WavelengthIndependentParam>(
        new ConstantWavelengthIndependentParam(parseChildReal(element, "constant")));
  return textureOrShader<WavelengthIndependentParam, TextureWavelengthIndependentParam,
                         ShaderWavelengthIndependentParam>(context, element, params);
}

Reference<DisplacementParam> parseDisplacementParam(SceneParserContext& context, const TiXmlElement& element,
                                                    const MaterialParamContext& params) {
  checkChildElementsOneOf(element, variantsWithConstant);
  // One plain real, as in parseWavelengthIndependentParam; neither its sign nor its size is
  // limited at this point.
  if (element.FirstChildElement("constant"))
    return Reference<DisplacementParam>(new ConstantDisplacementParam(parseChildReal(element, "constant")));
  return textureOrShader<DisplacementParam, TextureDisplacementParam, ShaderDisplacementParam>(context, element,
                                                                                               params);
}

Reference<Vec3Param> parseVec3Param(SceneParserContext& context, const TiXmlElement& element,
                                    const MaterialParamContext& params) {
  checkChildElementsOneOf(element, variantsWithoutConstant);
  return textureOrShader<Vec3Param, TextureVec3Param, ShaderVec3Param>(context, element, params);
}

// Takes an element that holds the spectrum directly. That lets it serve both the "constant"
// variant and the "albedo_spectrum" of parseAlbedoParam, which has no variant level around its
// spectrum.
Reference<WavelengthDependentParam> parseConstantWavelengthDependentParam(SceneParserContext& context,
                                                                          const TiXmlElement& element) {
  return Reference<WavelengthDependentParam>(new ConstantWavelengthDependentParam(parseSpectrum(context, element)));
}

// The texture and shader readers from here on are for a caller that already holds the variant
// element. They skip the one-variant check and go straight to the shared templates, so the index
// and directory rules stay the same as for a full parameter.
Reference<WavelengthDependentParam> parseTextureWavelengthDependentParam(SceneParserContext&,
                                                                         const TiXmlElement& element,
                                                                         const MaterialParamContext& params) {
  return textureParam<TextureWavelengthDependentParam>(element, params);
}

Reference<WavelengthIndependentParam> parseTextureWavelengthIndependentParam(SceneParserContext&,
                                                                             const TiXmlElement& element,
                                                                             const MaterialParamContext& params) {
  return textureParam<TextureWavelengthIndependentParam>(element, params);
}

Reference<DisplacementParam> parseTextureDisplacementParam(SceneParserContext&, const TiXmlElement& element,
                                                           const MaterialParamContext& params) {
  return textureParam<TextureDisplacementParam>(element, params);
}

Reference<Vec3Param> parseTextureVec3Param(SceneParserContext&, const TiXmlElement& element,
                                           const MaterialParamContext& params) {
  return textureParam<TextureVec3Param>(element, params);
}

// Unlike the texture forms, the shader forms need the context, since parseShaderInfo passes it on
// to the reader of each shader parameter.
Reference<WavelengthDependentParam> parseShaderWavelengthDependentParam(SceneParserContext& context,
                                                                        const TiXmlElement& element,
                                                                        const MaterialParamContext& params) {
  return shaderParam<ShaderWavelengthDependentParam>(context, element, params);
}

Reference<WavelengthIndependentParam> parseShaderWavelengthIndependentParam(SceneParserContext& context,
                                                                            const TiXmlElement& element,
                                                                            const MaterialParamContext& params) {
  return shaderParam<ShaderWavelengthIndependentParam>(context, element, params);
}

Reference<DisplacementParam> parseShaderDisplacementParam(SceneParserContext& context, const TiXmlElement& element,
                                                          const MaterialParamContext& params) {
  return shaderParam<ShaderDisplacementParam>(context, element, params);
}

Reference<Vec3Param> parseShaderVec3Param(SceneParserContext& context, const TiXmlElement& element,
                                          const MaterialParamContext& params) {
  return shaderParam<ShaderVec3Param>(context, element, params);
}

// Family is pasted into the names: the Vec3Param line defines parseRequiredVec3Param and
// parseOptionalVec3Param, both calling parseVec3Param. The lambdas capture by reference, which
// holds because required and optional call them before returning.
#define ZV_PARAM_BY_NAME(Family, Base)                                                                             \
  Reference<Base> parseRequired##Family(SceneParserContext& context, const TiXmlElement& parent, const char* name, \
                                        const MaterialParamContext& params) {                                      \
    return required<Base>(parent, name,                                                                            \
                          [&](const TiXmlElement& child) { return parse##Family(context, child, params); });       \
  }                                                                                                                \
  Reference<Base> parseOptional##Family(SceneParserContext& context, const TiXmlElement& parent, const char* name, \
                                        const MaterialParamContext& params) {                                      \
    return optional<Base>(parent, name,                                                                            \
                          [&](const TiXmlElement& child) { return parse##Family(context, child, params); });       \
  }

// These four lines define the eight by-name functions declared in the header, so a search for one
// of their full names finds no body here. A new family needs a line here and two declarations
// there.
ZV_PARAM_BY_NAME(WavelengthDependentParam, WavelengthDependentParam)
ZV_PARAM_BY_NAME(WavelengthIndependentParam, WavelengthIndependentParam)
ZV_PARAM_BY_NAME(DisplacementParam, DisplacementParam)
ZV_PARAM_BY_NAME(Vec3Param, Vec3Param)

#undef ZV_PARAM_BY_NAME

Reference<WavelengthDependentParam> parseAlbedoParam(SceneParserContext& context, const TiXmlElement& element,
                                                     const MaterialParamContext& params) {
  // The first spelling found decides and the others are not looked at: a material with both
  // "colour" and "albedo" takes the colour.
  if (element.FirstChildElement("colour")) {
    const Vec3d colour = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, "colour"); });
    return Reference<WavelengthDependentParam>(
        new ConstantWavelengthDependentParam(Reference<Spectrum>(new RGBSpectrum(colour, 2.2))));
  }
  if (const TiXmlElement* spectrum = element.FirstChildElement("albedo_spectrum"))
    return parseConstantWavelengthDependentParam(context, *spectrum);
  // Only this spelling can lead to a texture or a shader; the two above end in a constant.
  if (const TiXmlElement* albedo = element.FirstChildElement("albedo"))
    return parseWavelengthDependentParam(context, *albedo, params);
  // Finding no spelling is not an error at this level, so the caller has to handle null.
  return Reference<WavelengthDependentParam>();
}

// The element is the outer "shader" variant and the code sits in a child also called "shader", so
// the name occurs at two levels. Parameters and includes are added in document order, and either
// may be missing altogether.
Reference<ShaderInfo> parseShaderInfo(SceneParserContext& context, const TiXmlElement& element,
                                      const ParseDirectories& directories) {
  Reference<ShaderInfo> info(new ShaderInfo());
  for (const TiXmlElement* param = element.FirstChildElement("param"); param;
       param = param->NextSiblingElement("param"))
    info->params.push_back(parseShaderParam(context, *param));
  // Converted once, outside the loop, because FileUtils::join is given std::string paths.
  const std::string base = directories.baseDirectory.toStdString();
  for (const TiXmlElement* include = element.FirstChildElement("include"); include;
       include = include->NextSiblingElement("include"))
    info->includes.push_back(String(FileUtils::join(base, SceneParseUtils::getElementText(*include).toStdString())));
  info->code = parseChildString(element, "shader");
  return info;
}

// The kinds are tested in a fixed order, so a "param" with both "real" and "int" is read as a real
// and the other is ignored. Name, description and values belong to the kind element, not to
// "param" itself.
Reference<ShaderParam> parseShaderParam(SceneParserContext& context, const TiXmlElement& element) {
  if (const TiXmlElement* real = element.FirstChildElement("real")) return parseRealShaderParam(context, *real);
  if (const TiXmlElement* integer = element.FirstChildElement("int")) return parseIntShaderParam(context, *integer);
  if (const TiXmlElement* colour = element.FirstChildElement("colour3"))
    return parseColour3ShaderParam(context, *colour);
  throw SceneParserExcep(String("No suitable child element found for param element.") +
                         getElementLocationText(element));
}

// Reading into locals fixes the order of the reads, which C++ leaves open for constructor
// arguments, so the first bad element in this sequence is the one reported. min, max and value are
// not compared with each other here.
Reference<ShaderParam> parseRealShaderParam(SceneParserContext&, const TiXmlElement& element) {
  const String name = parseChildString(element, "name");
  const String description = parseChildString(element, "description");
  const double min = parseChildReal(element, "min");
  const double max = parseChildReal(element, "max");
  const double value = parseChildReal(element, "value");
  return Reference<ShaderParam>(new RealShaderParam(name, description, min, max, value));
}

// Same five fields and the same order as the real form, with the numbers held as 32-bit integers.
Reference<ShaderParam> parseIntShaderParam(SceneParserContext&, const TiXmlElement& element) {
  const String name = parseChildString(element, "name");
  const String description = parseChildString(element, "description");
  const int32_t min = readInt(element, "min");
  const int32_t max = readInt(element, "max");
  const int32_t value = readInt(element, "value");
  return Reference<ShaderParam>(new IntShaderParam(name, description, min, max, value));
}

// A colour has no min and max, only one triple as its value.
Reference<ShaderParam> parseColour3ShaderParam(SceneParserContext&, const TiXmlElement& element) {
  const String name = parseChildString(element, "name");
  const String description = parseChildString(element, "description");
  return Reference<ShaderParam>(new Colour3ShaderParam(name, description, parseChildVec3(element, "value")));
}

}  // namespace Zorvan::SceneParser
