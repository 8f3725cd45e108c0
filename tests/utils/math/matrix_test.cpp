/*
 * Checks the storage order, product, inverse test and text forms of the two matrix types. Matrix4f
 * keeps its columns one after another, so row r, column c sits at index 4c + r and the translation
 * at 12 to 14, while Matrix3f keeps its rows. The sixteen-number lists below therefore read column
 * by column. Exact comparison is possible because the products use small whole numbers.
 */
#include "utils/math/Matrix3f.h"
#include "utils/math/Matrix4f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Matrix4f translation(float x, float y, float z) { return Matrix4f(Matrix3f().identity(), Vec3f{x, y, z}); }

void expectElements(const Matrix4f& m, const float (&expected)[16]) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << "index " << i;
}

TEST(Matrix4f, ConstructionTransposesTheRowMajorBlockAndAppendsTheTranslation) {
  const Matrix4f m(Matrix3f(1, 2, 3, 4, 5, 6, 7, 8, 9), Vec3f{10, 11, 12});
  expectElements(m, {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 10, 11, 12, 1});
  EXPECT_EQ(m.elem(0, 1), 2);  // row 0, column 1
  // The row comes first: row 1, column 3 is index 4 * 3 + 1 = 13, the y of the translation.
  EXPECT_EQ(m.elem(1, 3), 11);

  const Matrix4f copy(m);
  expectElements(copy, {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 10, 11, 12, 1});
}

TEST(Matrix4f, UpperLeftMatrixComesBackRowMajor) {
  const Matrix4f m(Matrix3f(1, 2, 3, 4, 5, 6, 7, 8, 9), Vec3f{10, 11, 12});
  Matrix3f upperLeft;
  m.getUpperLeftMatrix(upperLeft);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(upperLeft[i], static_cast<float>(i + 1)) << "index " << i;
}

TEST(Matrix4f, IdentitySetsAndReturnsItself) {
  Matrix4f m(Matrix3f(1, 2, 3, 4, 5, 6, 7, 8, 9), Vec3f{10, 11, 12});
  EXPECT_EQ(&m.identity(), &m);
  expectElements(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(Matrix4f, ProductOfTranslationsAddsThem) {
  Matrix4f product;
  translation(1, 2, 3).mul(translation(4, 5, 6), product);
  expectElements(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 7, 9, 1});
}

TEST(Matrix4f, ProductIsThisTimesArgument) {
  // Rotation by 90 degrees about z, then a translation: R·T moves (1, 0, 0) to R(1 + 1, 0, 0) = (0, 2, 0).
  const Matrix4f rotation(Matrix3f(0, -1, 0, 1, 0, 0, 0, 0, 1), Vec3f{0, 0, 0});
  Matrix4f product;
  // The opposite order would leave the translation at (1, 0, 0), so indices 12 and 13 tell the two
  // orders apart.
  rotation.mul(translation(1, 0, 0), product);
  expectElements(product, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1});
}

TEST(Matrix4f, ProductIntoOneOfItsOperandsIsStillTheProduct) {
  const Matrix4f rotation(Matrix3f(0, -1, 0, 1, 0, 0, 0, 0, 1), Vec3f{0, 0, 0});
  Matrix4f m = translation(1, 0, 0);
  // The output is also the right operand. Writing index 12 as 0 before index 13 is computed would
  // lose the 1 that index 13 needs.
  rotation.mul(m, m);
  expectElements(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1});

  Matrix4f r = rotation;
  // Here the output is the left operand, whose elements are needed again for each later column.
  r.mul(translation(1, 0, 0), r);
  expectElements(r, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1});
}

TEST(Matrix4f, IsInverseWithinTolerance) {
  const Matrix4f forward = translation(1, 2, 3);
  EXPECT_TRUE(Matrix4f::isInverse(forward, translation(-1, -2, -3)));
  EXPECT_FALSE(Matrix4f::isInverse(forward, forward));

  // A reflection is its own inverse.
  const Matrix4f mirror(Matrix3f(-1, 0, 0, 0, 1, 0, 0, 0, 1), Vec3f{0, 0, 0});
  EXPECT_TRUE(Matrix4f::isInverse(mirror, mirror));

  // The tolerance has to lie between 5e-6, accepted below, and 2e-5, refused here and on the
  // diagonal.
  Matrix4f offTranslation = translation(-1, -2, -3);
  offTranslation[14] += 2e-5f;
  EXPECT_FALSE(Matrix4f::isInverse(forward, offTranslation));

  Matrix4f offDiagonal = translation(-1, -2, -3);
  offDiagonal[5] = 1 + 2e-5f;
  EXPECT_FALSE(Matrix4f::isInverse(forward, offDiagonal));

  // The y translation is 0 so that the scaled y axis adds no second error through the translation.
  Matrix4f withinTolerance = translation(-1, 0, -3);
  withinTolerance[5] = 1 + 5e-6f;
  EXPECT_TRUE(Matrix4f::isInverse(translation(1, 0, 3), withinTolerance));

  // Comparisons with NaN are false, so a check that only looks for differences above the tolerance
  // would accept this matrix.
  Matrix4f withNaN = translation(-1, -2, -3);
  withNaN[12] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Matrix4f::isInverse(forward, withNaN));
}

TEST(Matrix4f, TextForms) {
  Matrix4f m;
  m.identity();
  EXPECT_EQ(m.toString(), "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1");

  // A third needs eight digits to read back as the same float, and 2^24 must appear without an
  // exponent.
  const Matrix4f t(Matrix3f(0.1f, 2, 3, 4, 5, 6, 7, 8, 1.0f / 3.0f), Vec3f{10, -2.75f, 16777216});
  EXPECT_EQ(t.rowToString(0), "0.1 2 3 10");
  EXPECT_EQ(t.rowToString(1), "4 5 6 -2.75");
  EXPECT_EQ(t.rowToString(2), "7 8 0.33333334 16777216");
  EXPECT_EQ(t.rowToString(3), "0 0 0 1");
}

TEST(Matrix3f, RowMajorLayoutAndText) {
  const Matrix3f m(1, 2, 3, 4, 5, 6, 7, 8, 9);
  EXPECT_EQ(m.elem(1, 2), 6);
  EXPECT_EQ(m.elem(2, 0), 7);
  EXPECT_EQ(m.toString(), "1 2 3\n4 5 6\n7 8 9");
  EXPECT_EQ(Matrix3f().identity().toString(), "1 0 0\n0 1 0\n0 0 1");
}

}  // namespace
