// Scattering of light below the surface of a basic medium: how strongly it scatters and in which directions.
#pragma once

#include "sdk/material/PhaseFunction.h"
#include "sdk/material/VolumeParam.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SubsurfaceScattering : public RefCounted {
 public:
  SubsurfaceScattering() = default;
  ~SubsurfaceScattering() override;
  SubsurfaceScattering(const SubsurfaceScattering&) = delete;
  SubsurfaceScattering& operator=(const SubsurfaceScattering&) = delete;

  // The held parts one level below depth, each in its own element, without an element of its own.
  virtual void writeXML(OStream& stream, unsigned depth) const;

  Reference<VolumeParam> scattering_coefficient;
  Reference<PhaseFunction> phase_function;
};

}  // namespace Zorvan
