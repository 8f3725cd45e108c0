/*
 * Writes the white point as an element with x and y on a line of their own, and looks up
 * chromaticities by illuminant name. The two parts are independent: the lookup returns a plain
 * pair.
 */
#include "sdk/scene/WhitePoint.h"

#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

void WhitePoint::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "white_point");
  // One level deeper than the tags, since the numbers are the element's content.
  const String tabs(depth + 1, '\t');
  stream.writeString(tabs);
  stream.writeDouble(x);
  stream.writeString(String(" "));
  stream.writeDouble(y);
  stream.writeString(tabs);
  stream.writeString(String("\n"));
  writeCloseTag(stream, depth, "white_point");
}

std::pair<double, double> getWhiteBalanceChromaticity(const String& name) {
  struct Illuminant {
    const char* name;
    float x;
    float y;
  };
  // Kept in single precision and widened on return, so D65 gives the double value of 0.31273f, not
  // 0.31273 itself. Names must match exactly.
  static const Illuminant illuminants[] = {
      {"E", 1.0f / 3.0f, 1.0f / 3.0f}, {"D50", 0.34567f, 0.3585f},  {"D55", 0.33242f, 0.34743f},
      {"D65", 0.31273f, 0.32902f},     {"D75", 0.29902f, 0.31485f}, {"A", 0.44757f, 0.40745f},
      {"B", 0.34842f, 0.35161f},       {"C", 0.31006f, 0.31616f},   {"9300", 0.2848f, 0.2932f},
      {"F2", 0.37207f, 0.37512f},      {"F7", 0.31285f, 0.32918f},  {"F11", 0.38054f, 0.37691f},
  };
  for (const Illuminant& illuminant : illuminants)
    if (name == illuminant.name) return {static_cast<double>(illuminant.x), static_cast<double>(illuminant.y)};

  throw ZorvanException(String("'") + name +
                        String("' is not a valid value for white_balance.  (must be one of D50, D55, F2 etc..)"));
}

}  // namespace Zorvan
