/*
 * Copies a pixel rectangle and writes it as a render_region element, its four values one level
 * deeper than the tag; both y values come after both x values in the constructor, but not in the
 * element.
 */
#include "sdk/scene/RenderRegion.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

Reference<RenderRegion> RenderRegion::clone() const { return Reference<RenderRegion>(new RenderRegion(*this)); }

void RenderRegion::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "render_region");
  writeIntElement(stream, depth + 1, "x1", x1);
  writeIntElement(stream, depth + 1, "y1", y1);
  writeIntElement(stream, depth + 1, "x2", x2);
  writeIntElement(stream, depth + 1, "y2", y2);
  writeCloseTag(stream, depth, "render_region");
}

}  // namespace Zorvan
