// Reader of the "camera" element: placement, orientation, thin-lens values, the aperture's shape and the obstacle
// map. It also records the document's white point (given on the camera) in the parse context.
#pragma once

#include <tinyxml.h>

#include "sdk/parser/SceneParser.h"
#include "sdk/scene/ApertureShape.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

Reference<SceneNode> parseCamera(SceneParserContext& context, const TiXmlElement& element,
                                 const ParseDirectories& directories);
Reference<ApertureShape> parseApertureShape(const TiXmlElement& element, const ParseDirectories& directories);
Reference<ApertureShape> parseApertureImage(const TiXmlElement& element, const ParseDirectories& directories);
Reference<ApertureShape> parseApertureGenerated(const TiXmlElement& element);
// The map's path resolved against the base directory.
String parseObstacleMap(const TiXmlElement& element, const ParseDirectories& directories);

}  // namespace SceneParser
}  // namespace Zorvan
