// Phase functions: the angular distribution of light scattered inside a medium. The renderer library calls the
// virtual operations in their declared order.
#pragma once

#include <cstdint>

#include "sdk/material/Spectrum.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

enum PhaseFunctionType : int32_t {
  PHASE_FUNCTION_TYPE_UNIFORM = 0,
  PHASE_FUNCTION_TYPE_HENYEY_GREENSTEIN = 1,
};

class PhaseFunction : public RefCounted {
 public:
  ~PhaseFunction() override = default;
  PhaseFunction(const PhaseFunction&) = delete;
  PhaseFunction& operator=(const PhaseFunction&) = delete;

  // The kind's element, its first and last lines at depth TABs.
  virtual void writeXML(OStream& stream, unsigned depth) const = 0;
  virtual int32_t getType() const = 0;

 protected:
  PhaseFunction() = default;
};

// Scatters equally in every direction.
class UniformPhaseFunction : public PhaseFunction {
 public:
  UniformPhaseFunction() = default;

  // An empty "uniform" element on two lines.
  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return PHASE_FUNCTION_TYPE_UNIFORM; }
};

// Forward or backward scattering by the mean cosine g, which may vary with wavelength.
class HenyeyGreensteinPhaseFunction : public PhaseFunction {
 public:
  HenyeyGreensteinPhaseFunction() = default;

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return PHASE_FUNCTION_TYPE_HENYEY_GREENSTEIN; }

  Reference<Spectrum> g_spectrum;
};

// An empty "phase_function" element on two lines at depth.
void writePhaseFunctionElement(OStream& stream, unsigned depth);

}  // namespace Zorvan
