/*
 * Builds, resets and prints a row-major 3x3 matrix; printing goes through elem, so it follows the
 * same element order as other callers.
 */
#include "utils/math/Matrix3f.h"

#include "utils/text/StringUtils.h"

Matrix3f::Matrix3f() : e{0, 0, 0, 0, 0, 0, 0, 0, 0} {}

Matrix3f::Matrix3f(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8)
    : e{e0, e1, e2, e3, e4, e5, e6, e7, e8} {}

Matrix3f& Matrix3f::identity() {
  *this = Matrix3f(1, 0, 0, 0, 1, 0, 0, 0, 1);
  return *this;
}

std::string Matrix3f::toString() const {
  std::string text;
  for (int row = 0; row < 3; ++row) {
    // The newline goes before rows 1 and 2, which leaves none at the end.
    if (row > 0) text += "\n";
    text += StringUtils::floatToString(elem(row, 0)) + " " + StringUtils::floatToString(elem(row, 1)) + " " +
            StringUtils::floatToString(elem(row, 2));
  }
  return text;
}
