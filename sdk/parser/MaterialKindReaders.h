// Readers of the material kinds that stand alone or refer only to a medium: diffuse, diffuse transmitter,
// Oren-Nayar, Phong (current and legacy forms), specular, glossy transparent, sun and sky, and plug-in materials.
// Each reads its kind element into a new material; the body reader sets name and flags.
#pragma once

#include <tinyxml.h>

#include "sdk/material/Material.h"
#include "sdk/parser/SceneParser.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

Reference<Material> parseDiffuseMaterial(SceneParserContext& context, const TiXmlElement& element,
                                         const ParseDirectories& directories);
Reference<Material> parseDiffuseTransmitter(SceneParserContext& context, const TiXmlElement& element,
                                            const ParseDirectories& directories);
Reference<Material> parseOrenNayarMaterial(SceneParserContext& context, const TiXmlElement& element,
                                           const ParseDirectories& directories);
// The current form when "exponent" holds a parameter element, the legacy form otherwise.
Reference<Material> parsePhongMaterial(SceneParserContext& context, const TiXmlElement& element,
                                       const ParseDirectories& directories);
Reference<Material> parseLegacyPhongMaterial(SceneParserContext& context, const TiXmlElement& element,
                                             const ParseDirectories& directories);
Reference<Material> parseSpecularMaterial(SceneParserContext& context, const TiXmlElement& element,
                                          const ParseDirectories& directories);
Reference<Material> parseGlossyTransparent(SceneParserContext& context, const TiXmlElement& element,
                                           const ParseDirectories& directories);
Reference<Material> parseSunSkyMaterial(SceneParserContext& context, const TiXmlElement& element,
                                        const ParseDirectories& directories);
Reference<Material> parsePluginMaterial(SceneParserContext& context, const TiXmlElement& element,
                                        const ParseDirectories& directories);

}  // namespace SceneParser
}  // namespace Zorvan
