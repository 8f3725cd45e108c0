// What the material kind readers share: the start every kind makes (allowed children, the new material, its
// textures and shared shader information), the parameter context built from it, and the channel groups most kinds
// read.
#pragma once

#include <cstdint>

#include <tinyxml.h>

#include "sdk/material/Material.h"
#include "sdk/parser/MaterialReaders.h"
#include "sdk/parser/ParamReaders.h"
#include "sdk/parser/SceneParser.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan::SceneParser {

// The children that every kind with surface channels allows beside its own names: the channels read by the
// helpers below, the textures their parameters name and the shared shader information.
inline constexpr const char* surfaceChannelElements[] = {"bump",  "displacement", "base_emission", "emission",
                                                         "layer", "normal_map",   "texture",       "shared_shader_info",
                                                         nullptr};

// Creates the material and reads its textures and shared shader information, so that parameters read afterwards
// can name the textures.
template <class MaterialKind>
Reference<MaterialKind> newMaterialWithTextures(SceneParserContext& context, const TiXmlElement& element,
                                                const ParseDirectories& directories) {
  Reference<MaterialKind> material(new MaterialKind());
  parseTextures(context, element, material->textures, directories);
  if (const TiXmlElement* shared = element.FirstChildElement("shared_shader_info"))
    material->shared_shader_info = parseShaderInfo(context, *shared, directories);
  return material;
}

// The start of a kind with surface channels: its children are the surface channels' and its own names.
template <class MaterialKind>
Reference<MaterialKind> startMaterial(SceneParserContext& context, const TiXmlElement& element, ElementNames ownNames,
                                      const ParseDirectories& directories) {
  checkAllowedChildElements(element, surfaceChannelElements, ownNames);
  return newMaterialWithTextures<MaterialKind>(context, element, directories);
}

// The start of a kind that mixes other materials (blend, sum): it has no surface channels, and its children are
// the names it allows.
template <class MaterialKind>
Reference<MaterialKind> startMixingMaterial(SceneParserContext& context, const TiXmlElement& element,
                                            ElementNames allowed, const ParseDirectories& directories) {
  checkAllowedChildElements(element, allowed);
  return newMaterialWithTextures<MaterialKind>(context, element, directories);
}

inline MaterialParamContext paramsOf(const Material& material, const ParseDirectories& directories) {
  return MaterialParamContext{&material.textures, &directories};
}

// bump and displacement, each none when absent.
template <class MaterialKind>
void readBumpAndDisplacement(SceneParserContext& context, const TiXmlElement& element,
                             const MaterialParamContext& params, MaterialKind& material) {
  material.bump = parseOptionalDisplacementParam(context, element, "bump", params);
  material.displacement = parseOptionalDisplacementParam(context, element, "displacement", params);
}

// base_emission and emission, each none when absent.
template <class MaterialKind>
void readEmissions(SceneParserContext& context, const TiXmlElement& element, const MaterialParamContext& params,
                   MaterialKind& material) {
  material.base_emission = parseOptionalWavelengthDependentParam(context, element, "base_emission", params);
  material.emission = parseOptionalWavelengthDependentParam(context, element, "emission", params);
}

// normal_map (none when absent), then layer (0 when absent).
template <class MaterialKind>
void readNormalMapAndLayer(SceneParserContext& context, const TiXmlElement& element, const MaterialParamContext& params,
                           MaterialKind& material) {
  material.normal_map = parseOptionalVec3Param(context, element, "normal_map", params);
  material.layer = static_cast<decltype(material.layer)>(parseChildCountWithDefault(element, "layer", 0));
}

// A child that is either a parameter element (holding constant, texture or shader) or a bare number.
Reference<WavelengthIndependentParam> parseNumberOrParam(SceneParserContext& context, const TiXmlElement& parent,
                                                         const char* name, const MaterialParamContext& params);

}  // namespace Zorvan::SceneParser
