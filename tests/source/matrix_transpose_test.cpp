/*
 * Checks that transposeMatrix swaps the axis components, keeps the offset and also works when
 * source and target are the same matrix.
 */
#include "source/MatrixTranspose.h"

#include "c4d.h"

#include <gtest/gtest.h>

namespace {

TEST(MatrixTranspose, TransposeKeepsTheOffset) {
  Matrix m(Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 9), Vector(10, 11, 12));
  Matrix t;
  transposeMatrix(t, m);
  EXPECT_EQ(t, Matrix(Vector(1, 2, 3), Vector(4, 7, 10), Vector(5, 8, 11), Vector(6, 9, 12)));
  transposeMatrix(m, m);
  EXPECT_EQ(m, t);
}

}  // namespace
