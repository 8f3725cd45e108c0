/*
 * Builds a basic medium and writes it as XML. The constructor supplies a zero absorption spectrum
 * but no scattering, so an unchanged medium writes an absorption element and no scattering
 * element.
 */
#include "sdk/material/BasicMedium.h"

#include "sdk/material/Spectrum.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

BasicMedium::BasicMedium()
    : absorption_coefficient(new ConstantVolumeParam(Reference<Spectrum>(new UniformSpectrum(0.0)))) {}

BasicMedium::~BasicMedium() = default;

void BasicMedium::doWriteXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "basic");
  writeDoubleElement(stream, depth + 1, "ior", ior);
  writeDoubleElement(stream, depth + 1, "cauchy_b_coeff", cauchy_b_coeff);
  writeDoubleElement(stream, depth + 1, "step_size", step_size);
  // The member is public and may be cleared after construction, hence the test. With depth 1, the
  // wrapper is written at 2 and its content at 3.
  if (absorption_coefficient) {
    writeOpenTag(stream, depth + 1, "absorption_coefficient");
    absorption_coefficient->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "absorption_coefficient");
  }
  if (subsurface_scattering) {
    writeOpenTag(stream, depth + 1, "subsurface_scattering");
    subsurface_scattering->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "subsurface_scattering");
  }
  writeCloseTag(stream, depth, "basic");
}

}  // namespace Zorvan
