/*
 * Writes one texture entry as XML, passing the write options on to the path and leaving the
 * optional coordinate generator to write its own element.
 */
#include "sdk/material/Texture.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void Texture::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "texture");
  writePathElement(stream, depth + 1, "path", path, options);
  writeDoubleElement(stream, depth + 1, "a", a);
  writeDoubleElement(stream, depth + 1, "b", b);
  writeDoubleElement(stream, depth + 1, "c", c);
  writeIntElement(stream, depth + 1, "uv_set_index", uv_set_index);
  writeDoubleElement(stream, depth + 1, "exponent", exponent);
  // Without a generator the whole wrapper is left out, not written empty. With one, its element
  // goes at depth + 2, inside the wrapper.
  if (tex_coord_generator) {
    writeOpenTag(stream, depth + 1, "tex_coord_generation");
    tex_coord_generator->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "tex_coord_generation");
  }
  writeBoolElement(stream, depth + 1, "smooth", smooth);
  writeCloseTag(stream, depth, "texture");
}

}  // namespace Zorvan
