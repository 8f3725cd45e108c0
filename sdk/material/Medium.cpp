/*
 * Writes the precedence ahead of the kind's own element, both as siblings at depth + 1.
 */
#include "sdk/material/Medium.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

Medium::Medium() = default;

Medium::~Medium() = default;

void Medium::writeXML(OStream& stream, unsigned depth) const {
  writeIntElement(stream, depth + 1, "precedence", precedence);
  doWriteXML(stream, depth + 1);
}

}  // namespace Zorvan
