// Reader of the "tonemapping" element and its three kinds (linear, reinhard, camera response).
#pragma once

#include <tinyxml.h>

#include "sdk/parser/SceneParser.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// The first kind child decides; later ones are not read.
Reference<SceneNode> parseToneMapping(SceneParserContext& context, const TiXmlElement& element,
                                      const ParseDirectories& directories);
Reference<SceneNodeTonemapping> parseLinearToneMapping(const TiXmlElement& element);
Reference<SceneNodeTonemapping> parseReinhardToneMapping(const TiXmlElement& element);
// The response function's path is kept as written: it is relative to the renderer, not to the document.
Reference<SceneNodeTonemapping> parseCameraToneMapping(const TiXmlElement& element, const String& settingsDirectory);

}  // namespace SceneParser
}  // namespace Zorvan
