// The host's 3-component vector of 32-bit reals (positions, directions and colours).
#pragma once

#include "platform/host/HostTypes.h"

#include <cmath>

// Plain value type: each operator builds its result from copies of the components, and a
// default-made vector is zero.
struct Vector {
  Real x = 0.0f;
  Real y = 0.0f;
  Real z = 0.0f;

  constexpr Vector() = default;
  // Explicit, so v + 1.0f does not compile by quietly widening the number; Vector(1.0f) gives (1,
  // 1, 1).
  constexpr explicit Vector(Real v) : x(v), y(v), z(v) {}
  constexpr Vector(Real ix, Real iy, Real iz) : x(ix), y(iy), z(iz) {}

  constexpr Vector operator+(const Vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector operator-(const Vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector operator-() const { return {-x, -y, -z}; }
  constexpr Vector operator*(Real s) const { return {x * s, y * s, z * s}; }
  constexpr Vector operator/(Real s) const { return {x / s, y / s, z / s}; }
  // The sum is complete before it is assigned, so v += v reads unchanged components.
  Vector& operator+=(const Vector& o) { return *this = *this + o; }
  Vector& operator-=(const Vector& o) { return *this = *this - o; }
  Vector& operator*=(Real s) { return *this = *this * s; }
  // Exact comparison without tolerance; a NaN component makes a vector unequal even to itself.
  constexpr bool operator==(const Vector& o) const = default;

  // (3, 4, 0) gives sqrt(9 + 16) = 5.
  Real Len() const { return std::sqrt(x * x + y * y + z * z); }
};

constexpr Vector operator*(Real s, const Vector& v) { return v * s; }
// The dot product.
constexpr Real operator*(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them gives (0, 0, -1).
constexpr Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
