// Reader of the "mesh" element: a uniquely named mesh node, its subdivision and smoothing settings and its
// geometry from one of three sources (the two embedded XML forms or an external model file). The node is
// registered by name so that later model elements can use it.
#pragma once

#include <tinyxml.h>

#include "sdk/scene/SceneNodeMesh.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// External model paths are resolved against baseDirectory; the node keeps the path as written.
Reference<SceneNodeMesh> parseMesh(SceneParserContext& context, const TiXmlElement& element,
                                   const String& baseDirectory);

}  // namespace SceneParser
}  // namespace Zorvan
