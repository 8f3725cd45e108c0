/*
 * Writes an atmosphere as one XML element, its centre and turbidity nested one level deeper than
 * the enclosing tag.
 */
#include "sdk/material/Atmosphere.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void Atmosphere::doWriteXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "atmosphere");
  writeVec3Element(stream, depth + 1, "center", center);
  writeDoubleElement(stream, depth + 1, "turbidity", turbidity);
  writeCloseTag(stream, depth, "atmosphere");
}

}  // namespace Zorvan
