// The white point of the render (CIE 1931 chromaticity), and the chromaticities of the standard illuminants by
// name.
#pragma once

#include <utility>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class WhitePoint : public RefCounted {
 public:
  WhitePoint() = default;
  WhitePoint(double x, double y) : x(x), y(y) {}
  ~WhitePoint() override = default;

  // The two numbers go through the stream's own number output (six significant digits in a file).
  void writeXML(OStream& stream, unsigned depth) const;

  double x = 0.0;
  double y = 0.0;
};

// (x, y) of "E", "D50", "D55", "D65", "D75", "A", "B", "C", "9300", "F2", "F7" or "F11" (case matters), as
// single-precision values. Throws ZorvanException for any other name.
std::pair<double, double> getWhiteBalanceChromaticity(const String& name);

}  // namespace Zorvan
