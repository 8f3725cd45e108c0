// How the supersampled image is reduced to its final size: the render settings' "downsize_filter" element.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

// What getType answers, one value for each concrete filter below. The numbers are written out, so
// reordering the names leaves them unchanged.
enum DownsizeFilterType : int32_t {
  DOWNSIZE_FILTER_GAUSSIAN = 0,
  DOWNSIZE_FILTER_MN_CUBIC = 1,
  DOWNSIZE_FILTER_SHARP = 2,
};

// Common base, handed around through a Reference and told apart by getType. Unlike an aperture
// shape's, its writeXML takes no write options: no filter here holds a path.
class DownsizeFilter : public RefCounted {
 public:
  ~DownsizeFilter() override = default;

  virtual int32_t getType() const = 0;
  virtual void writeXML(OStream& stream, unsigned depth) const = 0;
  // Gives a new object, so changing ring, blur or radius on the copy of a cubic filter leaves the
  // original alone.
  virtual Reference<DownsizeFilter> clone() const = 0;
};

class DownsizeFilterGaussian : public DownsizeFilter {
 public:
  int32_t getType() const override { return DOWNSIZE_FILTER_GAUSSIAN; }
  void writeXML(OStream& stream, unsigned depth) const override;
  Reference<DownsizeFilter> clone() const override;
};

// Mitchell-Netravali cubic, shaped by ring and blur, over radius.
class DownsizeFilterMNCubic : public DownsizeFilter {
 public:
  // Leaves all three parameters at the 0.0 given with the fields below.
  DownsizeFilterMNCubic() = default;
  DownsizeFilterMNCubic(double ring, double blur, double radius) : ring(ring), blur(blur), radius(radius) {}

  int32_t getType() const override { return DOWNSIZE_FILTER_MN_CUBIC; }
  void writeXML(OStream& stream, unsigned depth) const override;
  Reference<DownsizeFilter> clone() const override;

  double ring = 0.0;
  double blur = 0.0;
  double radius = 0.0;
};

class DownsizeFilterSharp : public DownsizeFilter {
 public:
  int32_t getType() const override { return DOWNSIZE_FILTER_SHARP; }
  void writeXML(OStream& stream, unsigned depth) const override;
  Reference<DownsizeFilter> clone() const override;
};

}  // namespace Zorvan
