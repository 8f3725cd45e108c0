// The predefined medium of a planet's atmosphere around a centre, described by its turbidity (haze).
#pragma once

#include <cstdint>

#include "sdk/material/Medium.h"
#include "utils/math/VectorTypes.h"

namespace Zorvan {

class Atmosphere : public Medium {
 public:
  // Centred at the origin.
  explicit Atmosphere(double turbidity) : turbidity(turbidity) {}

  void doWriteXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return MEDIUM_TYPE_ATMOSPHERE; }

  Vec3d center{0.0, 0.0, 0.0};
  double turbidity;
};

}  // namespace Zorvan
