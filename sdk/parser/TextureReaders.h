// Readers of a material's textures with their texture-coordinate generators. A texture read from a document
// always has a generator (uv with the identity matrix when the document gives none) and an exponent of 1 unless
// the document says otherwise.
#pragma once

#include <tinyxml.h>

#include "sdk/material/TexCoordGenerator.h"
#include "sdk/material/Texture.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/scene/AxisAngle.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// The path is taken from the directories' base directory unless it is absolute.
Texture parseTexture(SceneParserContext& context, const TiXmlElement& element, const ParseDirectories& directories);

Reference<TexCoordGenerator> parseTexCoordGenerator(SceneParserContext& context, const TiXmlElement& element);
Reference<TexCoordGenerator> parseUVTexCoordGenerator(SceneParserContext& context, const TiXmlElement& element);
Reference<TexCoordGenerator> parseSphericalTexCoordGenerator(SceneParserContext& context, const TiXmlElement& element);
Reference<TexCoordGenerator> parseSphericalEnvTexCoordGenerator(SceneParserContext& context,
                                                                const TiXmlElement& element);

AxisAngle parseAxisAngle(const TiXmlElement& element);

}  // namespace SceneParser
}  // namespace Zorvan
