#include "utils/math/Matrix4f.h"

#include <cmath>

#include "utils/text/StringUtils.h"

Matrix4f::Matrix4f() : e{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} {}

Matrix4f::Matrix4f(const Matrix3f& m, const Vec3f& t)
    : e{m[0], m[3], m[6], 0, m[1], m[4], m[7], 0, m[2], m[5], m[8], 0, t.x, t.y, t.z, 1.0f} {}

Matrix4f& Matrix4f::identity() {
  for (int i = 0; i < 16; ++i) e[i] = 0;
  e[0] = e[5] = e[10] = e[15] = 1.0f;
  return *this;
}

void Matrix4f::mul(const Matrix4f& b, Matrix4f& out) const {
  // The summation order is fixed (first three products from zero, the fourth added in front) so that
  // results are bit-for-bit repeatable wherever transforms are compared. Working into a local keeps the
  // product right when out is one of the operands.
  Matrix4f result;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      sum += elem(j, 0) * b.elem(0, i);
      sum += elem(j, 1) * b.elem(1, i);
      sum += elem(j, 2) * b.elem(2, i);
      result.elem(j, i) = elem(j, 3) * b.elem(3, i) + sum;
    }
  out = result;
}

void Matrix4f::getUpperLeftMatrix(Matrix3f& out) const {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out.elem(row, col) = elem(row, col);
}

static bool isIdentityWithinTolerance(const Matrix4f& m) {
  const float tolerance = 1e-5f;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      const float expected = row == col ? 1.0f : 0.0f;
      // Written so that a NaN compares false and fails.
      if (!(std::fabs(m.elem(row, col) - expected) <= tolerance)) return false;
    }
  return true;
}

bool Matrix4f::isInverse(const Matrix4f& a, const Matrix4f& b) {
  Matrix4f product;
  a.mul(b, product);
  if (!isIdentityWithinTolerance(product)) return false;
  b.mul(a, product);
  return isIdentityWithinTolerance(product);
}

std::string Matrix4f::rowToString(int i) const {
  return StringUtils::floatToString(e[i]) + " " + StringUtils::floatToString(e[i + 4]) + " " +
         StringUtils::floatToString(e[i + 8]) + " " + StringUtils::floatToString(e[i + 12]);
}

std::string Matrix4f::toString() const {
  return rowToString(0) + "\n" + rowToString(1) + "\n" + rowToString(2) + "\n" + rowToString(3);
}
