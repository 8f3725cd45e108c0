/*
 * Writes the medium as a dermis element, its one value nested a level deeper and not
 * range-checked.
 */
#include "sdk/material/Dermis.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void Dermis::doWriteXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "dermis");
  writeDoubleElement(stream, depth + 1, "hemoglobin_fraction", hemoglobin_fraction);
  writeCloseTag(stream, depth, "dermis");
}

}  // namespace Zorvan
