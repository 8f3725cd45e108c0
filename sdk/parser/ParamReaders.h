// Readers of a material's channel parameters (constant, texture or shader, by family), of albedo in its three
// spellings, and of shader descriptions with their parameters and include files.
#pragma once

#include <tinyxml.h>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/ShaderInfo.h"
#include "sdk/material/ShaderParam.h"
#include "sdk/material/Texture.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"
#include "sdk/parser/SceneParser.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

// Declared without its header because the signatures below take it only by reference; code that
// uses its members has to include SceneParserContext.h itself.
class SceneParserContext;

namespace SceneParser {

// What a material reader hands its parameter readers: its texture list as filled so far (texture parameters are
// checked against its count) and the parse's directories. Owns nothing.
struct MaterialParamContext {
  // The size is read anew at each check, so a texture appended later becomes valid for the
  // parameters read after that. The list must stay alive while this struct is in use, and must not
  // be null when a texture variant is read.
  const Vector<Texture>* textures;
  // Used by the shader variants, for its baseDirectory; texture parameters do not touch it.
  const ParseDirectories* directories;
};

// A parameter element holding exactly one of its family's variants.
Reference<WavelengthDependentParam> parseWavelengthDependentParam(SceneParserContext& context,
                                                                  const TiXmlElement& element,
                                                                  const MaterialParamContext& params);
// A "constant" here is a plain number, such as 0.5, where the wavelength-dependent family above
// has a spectrum element.
Reference<WavelengthIndependentParam> parseWavelengthIndependentParam(SceneParserContext& context,
                                                                      const TiXmlElement& element,
                                                                      const MaterialParamContext& params);
// Takes the same three variants, again with a plain number as its constant.
Reference<DisplacementParam> parseDisplacementParam(SceneParserContext& context, const TiXmlElement& element,
                                                    const MaterialParamContext& params);
// No constant variant.
Reference<Vec3Param> parseVec3Param(SceneParserContext& context, const TiXmlElement& element,
                                    const MaterialParamContext& params);

// Variant readers, given the variant element.
Reference<WavelengthDependentParam> parseConstantWavelengthDependentParam(SceneParserContext& context,
                                                                          const TiXmlElement& element);
// The element is the "texture" element with its "texture_index". Throws SceneParserExcep if the
// index is negative or not below the number of textures in params.
Reference<WavelengthDependentParam> parseTextureWavelengthDependentParam(SceneParserContext& context,
                                                                         const TiXmlElement& element,
                                                                         const MaterialParamContext& params);
// Follows the same index rule; the families differ only in the parameter class that is created.
Reference<WavelengthIndependentParam> parseTextureWavelengthIndependentParam(SceneParserContext& context,
                                                                             const TiXmlElement& element,
                                                                             const MaterialParamContext& params);
// Indices count from zero: a material with three textures accepts 0 to 2 and refuses 3.
Reference<DisplacementParam> parseTextureDisplacementParam(SceneParserContext& context, const TiXmlElement& element,
                                                           const MaterialParamContext& params);
// One of the two ways to give a Vec3Param, the shader form being the other.
Reference<Vec3Param> parseTextureVec3Param(SceneParserContext& context, const TiXmlElement& element,
                                           const MaterialParamContext& params);
// The element is the outer "shader" element, which goes whole to parseShaderInfo. params needs its
// directories set, while its textures are not looked at.
Reference<WavelengthDependentParam> parseShaderWavelengthDependentParam(SceneParserContext& context,
                                                                        const TiXmlElement& element,
                                                                        const MaterialParamContext& params);
// Shares its shader layout with the other families, so the same XML is readable as any of the
// four.
Reference<WavelengthIndependentParam> parseShaderWavelengthIndependentParam(SceneParserContext& context,
                                                                            const TiXmlElement& element,
                                                                            const MaterialParamContext& params);
// The include paths of the shader are resolved against params.directories, as in the other shader
// forms.
Reference<DisplacementParam> parseShaderDisplacementParam(SceneParserContext& context, const TiXmlElement& element,
                                                          const MaterialParamContext& params);
// Checks nothing about what the shader code returns; the family is chosen by the caller alone.
Reference<Vec3Param> parseShaderVec3Param(SceneParserContext& context, const TiXmlElement& element,
                                          const MaterialParamContext& params);

// By child name: the required forms fail without the child, the optional forms give null.
Reference<WavelengthDependentParam> parseRequiredWavelengthDependentParam(SceneParserContext& context,
                                                                          const TiXmlElement& parent, const char* name,
                                                                          const MaterialParamContext& params);
// The parent is two levels above what the variant readers take: it holds the named child, which in
// turn holds the "constant", "texture" or "shader".
Reference<WavelengthIndependentParam> parseRequiredWavelengthIndependentParam(SceneParserContext& context,
                                                                              const TiXmlElement& parent,
                                                                              const char* name,
                                                                              const MaterialParamContext& params);
// The name is the channel's element name in the material, not the name of a variant.
Reference<DisplacementParam> parseRequiredDisplacementParam(SceneParserContext& context, const TiXmlElement& parent,
                                                            const char* name, const MaterialParamContext& params);
// A child that holds a "constant" is found but then fails the variant check.
Reference<Vec3Param> parseRequiredVec3Param(SceneParserContext& context, const TiXmlElement& parent, const char* name,
                                            const MaterialParamContext& params);
// The result must be tested before use. Null says only that the child is missing; one without a
// valid variant throws.
Reference<WavelengthDependentParam> parseOptionalWavelengthDependentParam(SceneParserContext& context,
                                                                          const TiXmlElement& parent, const char* name,
                                                                          const MaterialParamContext& params);
// No default value is put in for a missing child, so a caller can tell "not given" from a constant
// of 0.
Reference<WavelengthIndependentParam> parseOptionalWavelengthIndependentParam(SceneParserContext& context,
                                                                              const TiXmlElement& parent,
                                                                              const char* name,
                                                                              const MaterialParamContext& params);
// A constant of 0 gives an object and a missing child gives null, so the two stay distinct here
// too.
Reference<DisplacementParam> parseOptionalDisplacementParam(SceneParserContext& context, const TiXmlElement& parent,
                                                            const char* name, const MaterialParamContext& params);
// Refuses a "constant" just as the required form does; being optional does not loosen the check of
// a child that is present.
Reference<Vec3Param> parseOptionalVec3Param(SceneParserContext& context, const TiXmlElement& parent, const char* name,
                                            const MaterialParamContext& params);

// "colour" (an RGB triple, gamma 2.2), else "albedo_spectrum", else "albedo"; null when the material gives none.
Reference<WavelengthDependentParam> parseAlbedoParam(SceneParserContext& context, const TiXmlElement& element,
                                                     const MaterialParamContext& params);

// Its "param" children, its "include" paths joined with the base directory, and its "shader" code.
Reference<ShaderInfo> parseShaderInfo(SceneParserContext& context, const TiXmlElement& element,
                                      const ParseDirectories& directories);
// The element is a "param" element, whose "real", "int" or "colour3" child goes to the matching
// reader below. Throws SceneParserExcep when it has none of them.
Reference<ShaderParam> parseShaderParam(SceneParserContext& context, const TiXmlElement& element);
// The element is the "real" child, with name, description, min, max and value. The bounds are
// passed on beside the value and not applied to it by this reader.
Reference<ShaderParam> parseRealShaderParam(SceneParserContext& context, const TiXmlElement& element);
// The element is the "int" child, with the same five fields.
Reference<ShaderParam> parseIntShaderParam(SceneParserContext& context, const TiXmlElement& element);
// The element is the "colour3" child: name, description and a value of three numbers, without
// bounds.
Reference<ShaderParam> parseColour3ShaderParam(SceneParserContext& context, const TiXmlElement& element);

}  // namespace SceneParser
}  // namespace Zorvan
