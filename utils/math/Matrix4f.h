// A single-precision 4x4 matrix, an affine transform of the motion-bounds code.
//
// Column-major order: element (row r, column c) is e[4c + r], so each column is four consecutive floats. Column 3 holds
// the translation; an affine matrix has (0, 0, 0, 1) as its last row. The motion-bounds code builds its transforms from
// a 3x3 matrix and a translation and chains them with mul().
#pragma once

#include <string>

#include "utils/math/Matrix3f.h"
#include "utils/math/VectorTypes.h"

class Matrix4f {
 public:
  // The zero matrix.
  Matrix4f();
  // The affine matrix with upper-left block m and translation t.
  Matrix4f(const Matrix3f& m, const Vec3f& t);
  Matrix4f(const Matrix4f& other) = default;
  Matrix4f& operator=(const Matrix4f& other) = default;

  float& operator[](int index) { return e[index]; }
  float operator[](int index) const { return e[index]; }

  float& elem(int row, int col) { return e[4 * col + row]; }
  float elem(int row, int col) const { return e[4 * col + row]; }

  // Sets the identity and returns the matrix itself.
  Matrix4f& identity();

  // out = this * b. out may be one of the operands.
  void mul(const Matrix4f& b, Matrix4f& out) const;

  // The upper-left 3x3 block in row-major order.
  void getUpperLeftMatrix(Matrix3f& out) const;

  // True when a*b and b*a are both the identity within 1e-5 in every element; a NaN element fails.
  static bool isInverse(const Matrix4f& a, const Matrix4f& b);

  // Row i (0 to 3) as four shortest-form numbers joined by single spaces.
  std::string rowToString(int i) const;
  // The four rows separated by "\n", without a final newline.
  std::string toString() const;

  float e[16];
};

static_assert(sizeof(Matrix4f) == 16 * sizeof(float));
