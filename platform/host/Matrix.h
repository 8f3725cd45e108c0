// The host's transform: an offset and three axis vectors, all of 32-bit reals. A point p maps to
// off + v1 * p.x + v2 * p.y + v3 * p.z.
#pragma once

#include "platform/host/Vector.h"

struct Matrix {
  Vector off;
  Vector v1{1.0f, 0.0f, 0.0f};
  Vector v2{0.0f, 1.0f, 0.0f};
  Vector v3{0.0f, 0.0f, 1.0f};

  constexpr Matrix() = default;
  constexpr Matrix(const Vector& o, const Vector& a1, const Vector& a2, const Vector& a3)
      : off(o), v1(a1), v2(a2), v3(a3) {}

  constexpr Vector operator*(const Vector& p) const { return off + v1 * p.x + v2 * p.y + v3 * p.z; }
  // Composition: (a * b) * p == a * (b * p).
  constexpr Matrix operator*(const Matrix& b) const {
    return {*this * b.off, TransformDirection(b.v1), TransformDirection(b.v2), TransformDirection(b.v3)};
  }
  constexpr Vector TransformDirection(const Vector& d) const { return v1 * d.x + v2 * d.y + v3 * d.z; }
  constexpr bool operator==(const Matrix& o) const = default;
};
