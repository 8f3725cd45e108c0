// How the renderer spreads each sample onto the image: the render settings' "splat_filter" element.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

// Gives the render settings a choice of splat filters behind one counted base type. Holders work
// through the base pointer: the type number tells which filter is set, writeXML puts it into the
// scene document and clone hands back a filter under its own reference. Of the four kinds, the
// cubic alone carries parameters here; the rest are told apart by type number.
enum SplatFilterType : int32_t {
  SPLAT_FILTER_FAST_BOX = 0,
  SPLAT_FILTER_RADIAL = 1,
  SPLAT_FILTER_MN_CUBIC = 2,
  SPLAT_FILTER_BOX = 3,
};

class SplatFilter : public RefCounted {
 public:
  ~SplatFilter() override = default;

  // Returned as a plain int32_t, yet each subclass answers with a distinct SplatFilterType value.
  virtual int32_t getType() const = 0;
  virtual void writeXML(OStream& stream, unsigned depth) const = 0;
  virtual Reference<SplatFilter> clone() const = 0;
};

class SplatFilterFastBox : public SplatFilter {
 public:
  int32_t getType() const override { return SPLAT_FILTER_FAST_BOX; }
  void writeXML(OStream& stream, unsigned depth) const override;
  Reference<SplatFilter> clone() const override;
};

class SplatFilterRadial : public SplatFilter {
 public:
  int32_t getType() const override { return SPLAT_FILTER_RADIAL; }
  void writeXML(OStream& stream, unsigned depth) const override;
  Reference<SplatFilter> clone() const override;
};

// Mitchell-Netravali cubic, shaped by ring and blur.
class SplatFilterMNCubic : public SplatFilter {
 public:
  SplatFilterMNCubic() = default;
  SplatFilterMNCubic(double ring, double blur) : ring(ring), blur(blur) {}

  int32_t getType() const override { return SPLAT_FILTER_MN_CUBIC; }
  void writeXML(OStream& stream, unsigned depth) const override;
  Reference<SplatFilter> clone() const override;

  // Public and unchecked: the constructor stores both as given, and a default-built filter has
  // both at zero.
  double ring = 0.0;
  double blur = 0.0;
};

class SplatFilterBox : public SplatFilter {
 public:
  int32_t getType() const override { return SPLAT_FILTER_BOX; }
  void writeXML(OStream& stream, unsigned depth) const override;
  Reference<SplatFilter> clone() const override;
};

}  // namespace Zorvan
