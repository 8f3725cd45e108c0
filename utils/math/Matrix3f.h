// A single-precision 3x3 matrix, the rotation and scale part of a transform.
//
// Row-major order: element (row r, column c) is e[3r + c]. Matrix4f takes it as its upper-left block.
#pragma once

#include <string>

class Matrix3f {
 public:
  // The zero matrix.
  Matrix3f();
  // The nine elements given row by row.
  Matrix3f(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8);

  float& operator[](int index) { return e[index]; }
  float operator[](int index) const { return e[index]; }

  float& elem(int row, int col) { return e[3 * row + col]; }
  float elem(int row, int col) const { return e[3 * row + col]; }

  // Sets the identity and returns the matrix itself.
  Matrix3f& identity();

  // The three rows, each as three numbers joined by single spaces, separated by "\n" without a final newline.
  std::string toString() const;

  float e[9];
};

static_assert(sizeof(Matrix3f) == 9 * sizeof(float));
