// Readers of the two descriptive scene elements: "metadata" (who made the scene, where and when) and
// "section_plane" (a plane cutting the scene open).
#pragma once

#include <tinyxml.h>

#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

Reference<SceneNode> parseMetaData(SceneParserContext& context, const TiXmlElement& element);
// The normal is kept as written: neither normalised nor checked for zero.
Reference<SceneNode> parseSectionPlane(SceneParserContext& context, const TiXmlElement& element);

}  // namespace SceneParser
}  // namespace Zorvan
