// Normals of OBJ face corners, shared by the whole-text and the chunked decode: a "vn" line of zero length (a
// common export of a degenerate face) has no direction, so the corners that use it take their face's geometric
// normal instead of refusing the model.
#pragma once

#include <cmath>
#include <limits>

#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/math/VectorTypes.h"

// The normal at unit length, or NaN in every component when it cannot be brought to unit length (the decoder's
// lines are finite already, so that is a normal of zero length).
inline Vec3f objUnitNormalOrNone(const Vec3f& normal) {
  try {
    return Zorvan::Mesh::unitNormal(normal);
  } catch (const Zorvan::ZorvanException&) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return Vec3f{nan, nan, nan};
  }
}

inline bool objHasNoNormal(const Vec3f& unit) { return std::isnan(unit.x); }

// The unit normal of the face's corners in their order (the sum of the cross products of its edges, which for a
// triangle is the cross product of its two edges from the first corner); +z for a face without area, whose
// triangles the mesh drops anyway.
inline Vec3f objFaceNormal(const Vec3f* corners, int count) {
  double n[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    const Vec3f& a = corners[i];
    const Vec3f& b = corners[(i + 1) % count];
    n[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
    n[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
    n[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(length > 0.0) || !std::isfinite(length)) return Vec3f{0.0f, 0.0f, 1.0f};
  return Vec3f{float(n[0] / length), float(n[1] / length), float(n[2] / length)};
}

// The corners of a face whose normal has no direction take the face's geometric normal.
inline void objFillMissingNormals(const Vec3f* corners, Vec3f* normals, int count) {
  const Vec3f geometric = objFaceNormal(corners, count);
  for (int j = 0; j < count; ++j)
    if (objHasNoNormal(normals[j])) normals[j] = geometric;
}
