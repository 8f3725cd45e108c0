// The predefined medium of the skin's outer layer, described by its melanin content and the mix of the two
// melanin types.
#pragma once

#include <cstdint>

#include "sdk/material/Medium.h"

namespace Zorvan {

class Epidermis : public Medium {
 public:
  Epidermis(double melanin_fraction, double melanin_type_blend)
      : melanin_fraction(melanin_fraction), melanin_type_blend(melanin_type_blend) {}

  void doWriteXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return MEDIUM_TYPE_EPIDERMIS; }

  double melanin_fraction;
  double melanin_type_blend;
};

}  // namespace Zorvan
