/*
 * Writes each aperture shape as XML and copies it. The nesting is the same for the three kinds:
 * aperture_shape at depth, an element naming the kind one level deeper, and the kind's values, if
 * it has any, one deeper still.
 */
#include "sdk/scene/ApertureShape.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void ApertureCircular::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "aperture_shape");
  writeEmptyElement(stream, depth + 1, "circular");
  writeCloseTag(stream, depth, "aperture_shape");
}

Reference<ApertureShape> ApertureCircular::clone() const { return Reference<ApertureShape>(new ApertureCircular()); }

void ApertureGenerated::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "aperture_shape");
  writeOpenTag(stream, depth + 1, "generated");
  writeIntElement(stream, depth + 2, "num_blades", num_blades);
  writeDoubleElement(stream, depth + 2, "blade_offset", blade_offset);
  writeDoubleElement(stream, depth + 2, "blade_curvature_radius", blade_curvature_radius);
  writeDoubleElement(stream, depth + 2, "start_angle", start_angle);
  writeCloseTag(stream, depth + 1, "generated");
  writeCloseTag(stream, depth, "aperture_shape");
}

Reference<ApertureShape> ApertureGenerated::clone() const {
  // Three of the four arguments are doubles, so a swapped pair would still compile; keep to the
  // constructor's order.
  return Reference<ApertureShape>(new ApertureGenerated(num_blades, blade_offset, blade_curvature_radius, start_angle));
}

void ApertureImage::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "aperture_shape");
  writeOpenTag(stream, depth + 1, "image");
  // Of the three kinds only this one uses the write options, which the path writer takes along
  // with the path.
  writePathElement(stream, depth + 2, "path", path, options);
  writeCloseTag(stream, depth + 1, "image");
  writeCloseTag(stream, depth, "aperture_shape");
}

Reference<ApertureShape> ApertureImage::clone() const { return Reference<ApertureShape>(new ApertureImage(path)); }

}  // namespace Zorvan
