/*
 * Writes the parts of a subsurface scattering that are set, the coefficient before the phase
 * function. With neither set nothing is written. Each part's content stands two levels below the
 * given depth, inside its tags.
 */
#include "sdk/material/SubsurfaceScattering.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

SubsurfaceScattering::~SubsurfaceScattering() = default;

void SubsurfaceScattering::writeXML(OStream& stream, unsigned depth) const {
  if (scattering_coefficient) {
    writeOpenTag(stream, depth + 1, "scattering_coefficient");
    scattering_coefficient->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "scattering_coefficient");
  }
  if (phase_function) {
    writeOpenTag(stream, depth + 1, "phase_function");
    phase_function->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "phase_function");
  }
}

}  // namespace Zorvan
