/*
 * Writes the medium as an epidermis element with its two values a level deeper, melanin fraction
 * first, neither of them range-checked.
 */
#include "sdk/material/Epidermis.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void Epidermis::doWriteXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "epidermis");
  writeDoubleElement(stream, depth + 1, "melanin_fraction", melanin_fraction);
  writeDoubleElement(stream, depth + 1, "melanin_type_blend", melanin_type_blend);
  writeCloseTag(stream, depth, "epidermis");
}

}  // namespace Zorvan
