/*
 * Transposes a matrix through a local copy, so source and destination may be the same object.
 */
#include "source/MatrixTranspose.h"

#include "c4d.h"

void transposeMatrix(Matrix& destination, const Matrix& source) {
  Matrix m;
  m.off = source.off;
  m.v1 = Vector(source.v1.x, source.v2.x, source.v3.x);
  m.v2 = Vector(source.v1.y, source.v2.y, source.v3.y);
  m.v3 = Vector(source.v1.z, source.v2.z, source.v3.z);
  destination = m;
}
