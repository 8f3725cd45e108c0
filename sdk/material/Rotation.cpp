/*
 * Writes the two kinds of rotation as XML elements and copies them behind the base type. Each
 * writer puts its own tags at the given depth and its content one level deeper, so a caller passes
 * the depth of the element itself, not that of its parent.
 */
#include "sdk/material/Rotation.h"

#include <iterator>

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

// Delegates with ones at indices 0, 4 and 8, the diagonal of a 3x3 matrix stored by rows.
MatrixRotation::MatrixRotation() : MatrixRotation(1, 0, 0, 0, 1, 0, 0, 0, 1) {}

MatrixRotation::MatrixRotation(double e0, double e1, double e2, double e3, double e4, double e5, double e6, double e7,
                               double e8)
    : matrix{e0, e1, e2, e3, e4, e5, e6, e7, e8} {}

void MatrixRotation::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "matrix");
  writeNumberLine(stream, depth + 1, matrix, std::size(matrix));
  writeCloseTag(stream, depth, "matrix");
}

Reference<Rotation> MatrixRotation::clone() const { return Reference<Rotation>(new MatrixRotation(*this)); }

void AxisRotation::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "axis_rotation");
  writeVec3Element(stream, depth + 1, "axis", axis);
  writeDoubleElement(stream, depth + 1, "angle", angle);
  writeCloseTag(stream, depth, "axis_rotation");
}

Reference<Rotation> AxisRotation::clone() const { return Reference<Rotation>(new AxisRotation(*this)); }

}  // namespace Zorvan
