// Readers of media (the top-level "medium" element and its four kinds), subsurface scattering, phase functions and
// volume parameters. A medium node is registered by name in the context, the later of two equal names winning.
#pragma once

#include <cstdint>

#include <tinyxml.h>

#include "sdk/material/Atmosphere.h"
#include "sdk/material/BasicMedium.h"
#include "sdk/material/Dermis.h"
#include "sdk/material/Epidermis.h"
#include "sdk/material/Medium.h"
#include "sdk/material/PhaseFunction.h"
#include "sdk/material/SubsurfaceScattering.h"
#include "sdk/material/VolumeParam.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

Reference<SceneNode> parseMediumNode(SceneParserContext& context, const TiXmlElement& element,
                                     const ParseDirectories& directories);
// uid receives the element's uid, or 0xFFFFFFFF when it has none.
Reference<Medium> parseMedium(SceneParserContext& context, const TiXmlElement& element, uint32_t& uid);
Reference<Medium> parseBasicMedium(SceneParserContext& context, const TiXmlElement& element);
Reference<Medium> parseDermis(SceneParserContext& context, const TiXmlElement& element);
Reference<Medium> parseEpidermis(SceneParserContext& context, const TiXmlElement& element);
Reference<Medium> parseAtmosphere(SceneParserContext& context, const TiXmlElement& element);

Reference<SubsurfaceScattering> parseSubsurfaceScattering(SceneParserContext& context, const TiXmlElement& element);
Reference<PhaseFunction> parsePhaseFunction(SceneParserContext& context, const TiXmlElement& element);
Reference<PhaseFunction> parseUniformPhaseFunction(SceneParserContext& context, const TiXmlElement& element);
Reference<PhaseFunction> parseHenyeyGreensteinPhaseFunction(SceneParserContext& context, const TiXmlElement& element);

// The required child name of parent, read as a volume parameter.
Reference<VolumeParam> parseVolumeParam(SceneParserContext& context, const TiXmlElement& parent, const char* name);
Reference<VolumeParam> parseConstantVolumeParam(SceneParserContext& context, const TiXmlElement& element);
Reference<VolumeParam> parseShaderVolumeParam(SceneParserContext& context, const TiXmlElement& element);
Reference<VolumeParam> parseVoxelVolumeParam(SceneParserContext& context, const TiXmlElement& element);

}  // namespace SceneParser
}  // namespace Zorvan
