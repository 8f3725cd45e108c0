// Readers of render settings: the "renderer_settings" element (typed settings, filters, render region, white
// point, GPU device and light layers), the same element inside a settings text or the renderer's "inifile.xml",
// and the filter and region sub-elements. Only what the element holds is stored: nothing starts from the default
// settings.
#pragma once

#include <tinyxml.h>

#include "sdk/scene/DownsizeFilter.h"
#include "sdk/scene/RenderRegion.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SplatFilter.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

Reference<SceneNodeRenderSettings> parseRendererSettings(const TiXmlElement& element);
// text is a whole document: a "config" root holding "renderer_settings".
Reference<SceneNodeRenderSettings> parseSettingsArgument(SceneParserContext& context, const String& text);
// The "renderer_settings" of directory/inifile.xml.
Reference<SceneNodeRenderSettings> readIniFile(const String& directory);

Reference<SplatFilter> parseSplatFilter(const TiXmlElement& element);
Reference<DownsizeFilter> parseDownsizeFilter(const TiXmlElement& element);
Reference<DownsizeFilterMNCubic> parseDownsizeFilterMNCubic(const TiXmlElement& element);
Reference<RenderRegion> parseRenderRegion(const TiXmlElement& element);

// Readers of one filter element each.
Reference<SplatFilter> parseSplatFilterBox(const TiXmlElement& element);
Reference<SplatFilter> parseSplatFilterFastBox(const TiXmlElement& element);
Reference<SplatFilter> parseSplatFilterRadial(const TiXmlElement& element);
Reference<SplatFilter> parseSplatFilterMNCubic(const TiXmlElement& element);
Reference<DownsizeFilter> parseDownsizeFilterGaussian(const TiXmlElement& element);

}  // namespace SceneParser
}  // namespace Zorvan
