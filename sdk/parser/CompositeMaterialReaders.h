// Readers of the material kinds made of other materials: blend (current and legacy forms), sum, coating and
// double-sided thin. A referenced material is given by uid (stored, bound later) or by the name of a material read
// earlier in the document; failures while reading the references carry the kind's prefix and place.
#pragma once

#include <tinyxml.h>

#include "sdk/material/Material.h"
#include "sdk/parser/SceneParser.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// The legacy form when the element has a "blend_factor" child.
Reference<Material> parseBlendMaterial(SceneParserContext& context, const TiXmlElement& element,
                                       const ParseDirectories& directories);
Reference<Material> parseLegacyBlendMaterial(SceneParserContext& context, const TiXmlElement& element,
                                             const ParseDirectories& directories);
Reference<Material> parseSumMaterial(SceneParserContext& context, const TiXmlElement& element,
                                     const ParseDirectories& directories);
Reference<Material> parseCoatingMaterial(SceneParserContext& context, const TiXmlElement& element,
                                         const ParseDirectories& directories);
Reference<Material> parseDoubleSidedThinMaterial(SceneParserContext& context, const TiXmlElement& element,
                                                 const ParseDirectories& directories);

}  // namespace SceneParser
}  // namespace Zorvan
