// The general medium: an index of refraction with Cauchy dispersion, an absorption coefficient and, optionally,
// scattering below the surface.
#pragma once

#include <cstdint>

#include "sdk/material/Medium.h"
#include "sdk/material/SubsurfaceScattering.h"
#include "sdk/material/VolumeParam.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class BasicMedium : public Medium {
 public:
  // ior 1.5, no dispersion, step size 0.1, absorption a constant uniform spectrum of 0, no scattering.
  BasicMedium();
  ~BasicMedium() override;

  // "basic" with ior, cauchy_b_coeff and step_size, then the absorption coefficient and the subsurface
  // scattering, each in its own element when held.
  void doWriteXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return MEDIUM_TYPE_BASIC; }

  double ior = 1.5;
  // B of Cauchy's equation n(lambda) = ior + B / lambda^2.
  double cauchy_b_coeff = 0.0;
  double step_size = 0.1;
  Reference<VolumeParam> absorption_coefficient;
  Reference<SubsurfaceScattering> subsurface_scattering;
};

}  // namespace Zorvan
