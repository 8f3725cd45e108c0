// The predefined medium of the skin's lower layer, described by its hemoglobin content.
#pragma once

#include <cstdint>

#include "sdk/material/Medium.h"

namespace Zorvan {

class Dermis : public Medium {
 public:
  explicit Dermis(double hemoglobin_fraction) : hemoglobin_fraction(hemoglobin_fraction) {}

  void doWriteXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return MEDIUM_TYPE_DERMIS; }

  double hemoglobin_fraction;
};

}  // namespace Zorvan
