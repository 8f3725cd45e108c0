/*
 * Writes each phase function as an element named after its kind, with tags at the given depth and
 * content nested below.
 */
#include "sdk/material/PhaseFunction.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void UniformPhaseFunction::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "uniform");
  writeCloseTag(stream, depth, "uniform");
}

void HenyeyGreensteinPhaseFunction::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "henyey_greenstein");
  // Without a spectrum the henyey_greenstein element is still written, just with nothing inside.
  if (g_spectrum) {
    writeOpenTag(stream, depth + 1, "g_spectrum");
    g_spectrum->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "g_spectrum");
  }
  writeCloseTag(stream, depth, "henyey_greenstein");
}

void writePhaseFunctionElement(OStream& stream, unsigned depth) {
  writeOpenTag(stream, depth, "phase_function");
  writeCloseTag(stream, depth, "phase_function");
}

}  // namespace Zorvan
