// The part of the image to render, in pixels.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class RenderRegion : public RefCounted {
 public:
  RenderRegion() = default;
  RenderRegion(int32_t x1, int32_t x2, int32_t y1, int32_t y2) : x1(x1), x2(x2), y1(y1), y2(y2) {}
  ~RenderRegion() override = default;

  virtual Reference<RenderRegion> clone() const;

  // "render_region" with x1, y1, x2, y2 in that order.
  void writeXML(OStream& stream, unsigned depth) const;

  int32_t x1 = 0;
  int32_t x2 = 0;
  int32_t y1 = 0;
  int32_t y2 = 0;
};

}  // namespace Zorvan
