// What the host's renderer knows about one surface hit while it samples shaders and shades materials:
// where the ray hit, the surface normal there and the ray itself, in double precision.
#pragma once

#include "platform/host/HostTypes.h"

// The host renderer's 3-component vector of doubles.
struct LVector {
  LReal x = 0.0;
  LReal y = 0.0;
  LReal z = 0.0;

  constexpr LVector() = default;
  constexpr LVector(LReal ix, LReal iy, LReal iz) : x(ix), y(iy), z(iz) {}
  constexpr bool operator==(const LVector& o) const = default;
};

constexpr LReal Dot(const LVector& a, const LVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A ray: its origin and its direction.
struct Ray {
  LVector p;
  LVector v;
};

struct VolumeData {
  // The hit position in world space.
  LVector p;
  // The surface normal at the hit.
  LVector n;
  // The ray that hit the surface.
  Ray ray;
};
