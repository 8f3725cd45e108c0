// Readers of spectra (the five kinds) and of the tabulated coefficient tables of specular materials. Wavelengths
// are metres in documents; a regular spectrum keeps nanometres, a table metres.
#pragma once

#include <tinyxml.h>

#include "sdk/material/Spectrum.h"
#include "sdk/material/TabulatedSpectralData.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// The one spectrum kind element under element.
Reference<Spectrum> parseSpectrum(SceneParserContext& context, const TiXmlElement& element);
// Each reads its kind element itself.
Reference<Spectrum> parseBlackBodySpectrum(SceneParserContext& context, const TiXmlElement& element);
Reference<Spectrum> parsePeakSpectrum(SceneParserContext& context, const TiXmlElement& element);
Reference<Spectrum> parseRGBSpectrum(SceneParserContext& context, const TiXmlElement& element);
Reference<Spectrum> parseUniformSpectrum(SceneParserContext& context, const TiXmlElement& element);
Reference<Spectrum> parseRegularSpectrum(SceneParserContext& context, const TiXmlElement& element);

Reference<TabulatedSpectralData> parseTabulatedSpectralData(const TiXmlElement& element);

}  // namespace SceneParser
}  // namespace Zorvan
