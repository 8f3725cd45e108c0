/*
 * Writes each kind of spectrum as its own XML element and copies it behind the base type. Fields
 * go out in a fixed order, one level below the kind's tags, and mostly as they are held. The
 * regular spectrum is the exception: its wavelengths change unit on the way out and its samples
 * are joined into a single line.
 */
#include "sdk/material/Spectrum.h"

#include <string>

#include "sdk/material/IndentedLine.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

void BlackBodySpectrum::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "blackbody");
  writeDoubleElement(stream, depth + 1, "temperature", temperature);
  writeDoubleElement(stream, depth + 1, "gain", gain);
  writeCloseTag(stream, depth, "blackbody");
}

Reference<Spectrum> BlackBodySpectrum::clone() const { return Reference<Spectrum>(new BlackBodySpectrum(*this)); }

void PeakSpectrum::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "peak");
  // Goes out as held, without the scaling that RegularSpectrum applies to its wavelengths.
  writeDoubleElement(stream, depth + 1, "peak_min", peak_min);
  writeDoubleElement(stream, depth + 1, "peak_width", peak_width);
  writeDoubleElement(stream, depth + 1, "peak_value", peak_value);
  writeDoubleElement(stream, depth + 1, "base_value", base_value);
  writeCloseTag(stream, depth, "peak");
}

Reference<Spectrum> PeakSpectrum::clone() const { return Reference<Spectrum>(new PeakSpectrum(*this)); }

void RGBSpectrum::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "rgb");
  // The outer "rgb" names the kind and this inner one holds the colour, so the same tag occurs at
  // two levels.
  writeVec3Element(stream, depth + 1, "rgb", rgb);
  writeDoubleElement(stream, depth + 1, "gamma", gamma);
  writeCloseTag(stream, depth, "rgb");
}

Reference<Spectrum> RGBSpectrum::clone() const { return Reference<Spectrum>(new RGBSpectrum(*this)); }

void RegularSpectrum::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "regular_tabulated");
  // The product is written as it comes out, not rounded to the nearest metre value.
  writeDoubleElement(stream, depth + 1, "start_wavelength", start_wavelength * 1e-9);
  // Same factor as for the start, since both ends must share a unit: 700 nanometres come out as
  // about 7e-7 metres.
  writeDoubleElement(stream, depth + 1, "end_wavelength", end_wavelength * 1e-9);
  writeIntElement(stream, depth + 1, "num_values", num_values);

  // The list is built as one string because it has to stand on one line. Each value is followed by
  // a space, the last one too, so an empty list gives "<values></values>".
  std::string line = "<values>";
  for (const double value : values) {
    line += StringUtils::doubleToString(value);
    line += ' ';
  }
  line += "</values>";
  writeIndentedLine(stream, depth + 1, line);

  writeCloseTag(stream, depth, "regular_tabulated");
}

Reference<Spectrum> RegularSpectrum::clone() const { return Reference<Spectrum>(new RegularSpectrum(*this)); }

void UniformSpectrum::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "uniform");
  writeDoubleElement(stream, depth + 1, "value", value);
  writeCloseTag(stream, depth, "uniform");
}

Reference<Spectrum> UniformSpectrum::clone() const { return Reference<Spectrum>(new UniformSpectrum(*this)); }

}  // namespace Zorvan
