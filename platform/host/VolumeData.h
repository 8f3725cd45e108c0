// What the host's renderer knows about one surface hit while it samples shaders and shades materials:
// where the ray hit, the surface normal there and the ray itself, in double precision; the rays the material
// may send on; the colours it answers; and the host's services for the hit (texture coordinates, simple
// lighting, tracing a ray).
#pragma once

#include "platform/host/HostTypes.h"
#include "platform/host/Vector.h"

#include <vector>

// The host renderer's 3-component vector of doubles.
struct LVector {
  LReal x = 0.0;
  LReal y = 0.0;
  LReal z = 0.0;

  constexpr LVector() = default;
  constexpr LVector(LReal ix, LReal iy, LReal iz) : x(ix), y(iy), z(iz) {}
  constexpr bool operator==(const LVector& o) const = default;

  constexpr LVector operator+(const LVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr LVector operator-(const LVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr LVector operator*(LReal s) const { return {x * s, y * s, z * s}; }
};

// The dot product.
constexpr LReal operator*(const LVector& a, const LVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A ray: its origin, its direction and the refractive index of the medium it travels in.
struct Ray {
  LVector p;
  LVector v;
  LReal ior = 1.0;
};

// How the host's renderer wants reflections and transparency of the hit: not at all, straight through (the
// transparency ray keeps the incoming direction), or bent (mirror reflection, refraction).
constexpr LONG RAYMODE_OFF = 0;
constexpr LONG RAYMODE_STRAIGHT = 1;
constexpr LONG RAYMODE_BENT = 2;
// A bit of the ray flag byte: the ray is one for which the host wants no reflections traced.
constexpr UCHAR RAYFLAG_NO_REFLECTION = 4;

struct VolumeData {
  // The hit position in world space.
  LVector p;
  // The surface normal at the hit.
  LVector n;
  // The ray that hit the surface; the host keeps it for as long as it shades the hit.
  Ray* ray = nullptr;
  // The host's id of the hit polygon.
  LONG lhit = 0;
  // The ray's flag byte (RAYFLAG_ bits) and how many bounces lie behind it (0 for a camera ray).
  UCHAR raybits = 0;
  LONG rayDepth = 0;
  LONG reflectionMode = RAYMODE_OFF;
  LONG transparencyMode = RAYMODE_OFF;

  // The ray the host continues through the surface, which the material sets up; null when the host wants none.
  Ray* transparencyRay = nullptr;
  // The ray the material sends for its reflection; the host has set its origin to the hit.
  Ray reflectionRay;

  // What the material answers: the surface colour, its reflected colour and its transparency.
  Vector col;
  Vector reflection;
  Vector transparency;
  // The material-colour buffer of a multi-pass render; null when the render has none.
  Vector* materialColour = nullptr;

  // The texture coordinates the host's projection gives the hit.
  Vector TextureCoordinates(LONG hitId, const Ray* r, const LVector& point, const LVector& normal) const;
  // The light that reaches the hit from the scene's lights, diffuse and specular.
  void SimpleLighting(Vector* diffuse, Vector* specular) const;
  // The colour the scene shows along the ray, up to maxDistance.
  Vector TraceRay(const Ray* r, LReal maxDistance);

  // Host side: what the services answer for this hit, and the rays traced (with their distance limits).
  Vector hostUvw;
  Vector hostDiffuse{1.0f};
  Vector hostSpecular;
  Vector hostTraceColour;
  struct HostTrace {
    Ray ray;
    LReal maxDistance;
  };
  std::vector<HostTrace> hostTraces;
};
