// Readers of the elements that place geometry in a scene: the legacy "model" (its mesh and materials bound by
// name at once), "model2" (geometry and materials by uid, bound later by the scene graph), "sphere", "scatter"
// and "parametric_surface".
#pragma once

#include <tinyxml.h>

#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

Reference<SceneNode> parseModel(SceneParserContext& context, const TiXmlElement& element, const String& baseDirectory);
Reference<SceneNode> parseModel2(SceneParserContext& context, const TiXmlElement& element, const String& baseDirectory);
Reference<SceneNode> parseSphere(SceneParserContext& context, const TiXmlElement& element, const String& baseDirectory);
Reference<SceneNode> parseScatter(SceneParserContext& context, const TiXmlElement& element,
                                  const String& baseDirectory);
Reference<SceneNode> parseParametricSurface(SceneParserContext& context, const TiXmlElement& element,
                                            const String& baseDirectory);

}  // namespace SceneParser
}  // namespace Zorvan
