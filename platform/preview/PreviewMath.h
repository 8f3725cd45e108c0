// The small single-precision vector the preview ray caster computes with.
#pragma once

#include <algorithm>
#include <cmath>

namespace Preview {

// Serves as point, direction and linear colour alike; a default one is zero.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Any axis other than 0 and 1 reads z.
  float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  // Exact comparison, without tolerance.
  bool operator==(const Vec3&) const = default;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, const Vec3& a) { return a * s; }
// Component by component: a colour filtered by another.
inline Vec3 operator*(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }

inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Swapping the arguments flips the sign, so the order of a triangle's edges decides which way its
// normal points.
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// The zero vector stays zero.
inline Vec3 normalised(const Vec3& a) {
  // A NaN length also fails the test below and gives the zero vector.
  const float l = length(a);
  return l > 0.0f ? a * (1.0f / l) : Vec3{};
}
// std::min keeps a's component when b's is NaN, so growing a box by such a point leaves that bound
// as it was.
inline Vec3 componentMin(const Vec3& a, const Vec3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
inline Vec3 componentMax(const Vec3& a, const Vec3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
// Above zero as soon as one component is, which is how the renderer tells whether a light or
// surface emits.
inline float maxComponent(const Vec3& a) { return std::max(a.x, std::max(a.y, a.z)); }

// With a unit direction, t along the ray is a distance, and the sphere test can leave out the
// squared length of the direction.
struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

}  // namespace Preview
