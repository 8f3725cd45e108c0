// Readers of the elements only a whole scene document holds: rectangle lights, mesh lights and exit portals
// (each returns its new nodes in the order they join the scene), material aliases and light-layer names (which
// change the parse context instead). Beside them, the small readers and table operations of the same family.
#pragma once

#include <tinyxml.h>

#include "sdk/parser/SceneParser.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// A rectangle of width x height centred on the model's origin in its z = 0 plane, emitting the spectrum: the mesh
// node, the material node and the model node, numbered by the context's rectangle-light count.
Vector<Reference<SceneNode>> parseRectangleLight(SceneParserContext& context, const TiXmlElement& element);
// A mesh read earlier made to emit: the material node (named after the mesh's first material) and the model node.
Vector<Reference<SceneNode>> parseMeshLight(SceneParserContext& context, const TiXmlElement& element,
                                            const ParseDirectories& directories);
// A mesh read earlier placed as an exit portal: the material node and the model node.
Vector<Reference<SceneNode>> parseExitPortal(SceneParserContext& context, const TiXmlElement& element);

// Makes new_name a second name of the material named current_name.
void parseAliasMaterial(SceneParserContext& context, const TiXmlElement& element);
// Names the light layer at layer_index in the context's list, growing the list; indices outside 0..65535 are
// ignored.
void parseLayerName(SceneParserContext& context, const TiXmlElement& element);

// power_drawn x overall_luminous_efficacy of an "efficacy_scale" element.
double parseLightPower(const TiXmlElement& element);
// A "layer_name" element applied to the settings node directly.
void parseLayerNameIntoSettings(const TiXmlElement& element, SceneNodeRenderSettings& settings);
// The alias step without checks: nothing when current is not in the context's materials.
void addMaterialAlias(SceneParserContext& context, const String& current, const String& alias);
// Stores the node under name in the context's materials, replacing what was there.
void setMaterialByName(SceneParserContext& context, const Reference<SceneNodeMaterial>& node, const String& name);

}  // namespace SceneParser
}  // namespace Zorvan
