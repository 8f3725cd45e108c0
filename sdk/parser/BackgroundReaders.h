// Readers of the elements that describe a scene's background, each giving a background-settings node:
// "background_settings" (any material and an emission scale) and the shorthand forms that build their material
// themselves: "background" (a uniformly emitting spectrum), "skylight" (sun and sky) and "env_map" (an emitting
// image around the scene, latitude-longitude or spherical).
#pragma once

#include <tinyxml.h>

#include "sdk/parser/SceneParser.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

Reference<SceneNode> parseBackground(SceneParserContext& context, const TiXmlElement& element);
Reference<SceneNode> parseBackgroundSettings(SceneParserContext& context, const TiXmlElement& element,
                                             const ParseDirectories& directories);
Reference<SceneNode> parseSkylight(SceneParserContext& context, const TiXmlElement& element);
Reference<SceneNode> parseEnvMap(SceneParserContext& context, const TiXmlElement& element,
                                 const ParseDirectories& directories);
Reference<SceneNode> parseLatLongEnvMap(SceneParserContext& context, const TiXmlElement& element,
                                        const ParseDirectories& directories);
Reference<SceneNode> parseSphericalEnvMap(SceneParserContext& context, const TiXmlElement& element,
                                          const ParseDirectories& directories);

}  // namespace SceneParser
}  // namespace Zorvan
