// The host's Phong normals of a polygon object (four a polygon, corner 4 * polygon + k) as the mesh writes them,
// and held by point where the surface is smooth.
#pragma once

#include "c4d.h"
#include "source/export/mesh/PointFirsts.h"
#include "source/export/mesh/UvTransform.h"
#include "utils/errors/Check.h"
#include "utils/math/VectorTypes.h"
#include "utils/memory/LargeArrayAllocator.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/threads/ThreadRunner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// A corner normal of the host, normalised once more in single precision and in renderer axes: a near-zero one
// points along x.
[[gnu::always_inline]] inline Vec3f rendererNormal(const Vector& hostNormal) {
  Vector n = hostNormal;
  const Real length = n.Len();
  if (std::fabs(length) < 1e-7)
    n = Vector(1.0f, 0.0f, 0.0f);
  else if (std::fabs(length - 1.0f) >= 1e-7)
    n = n / length;
  return Vec3f{n.x, n.z, n.y};
}

// What a walk over every polygon of an object sees on the way, so that listing them need not walk them again:
// whether every polygon was read and names points of the object only, and the triangles among each piece of them.
struct PolygonCensus {
  static constexpr std::size_t polygonsPerPiece = std::size_t(1) << 14;
  bool allPlaceable = false;
  std::vector<std::uint64_t> trianglesByPiece;
};

// The host's Phong normals in renderer axes, held as one normal a point, the one a corner of it brings, with the
// corners whose normal has other bits listed apart: a smoothed surface has one normal a point nearly everywhere,
// so this holds about a quarter of the host's array, which can then go before the weld. Every corner reads back
// the very bits rendererNormal gives for its host normal.
class PointNormals {
 public:
  // False, with nothing kept, when more corners than one in eight differ from the one their point's normal comes
  // from (flat shading, sharp edges): the host's array is worth keeping then; also for more corners than 32 bits
  // number. A corner that names a point the object lacks is skipped (its polygon is never emitted). Worked on the
  // runner's threads, polygons in pieces, which stop reading once they give up. With a census, takes it on the way
  // (not all placeable when given up before the end). With firsts, takes them on the way where they can be, reading
  // every polygon's uvw coordinates from uvws. Without the host's normals (null: an object exported without normals),
  // holds none (false, but for an object without corners) and takes only the census and the first corners.
  bool build(const Vector* host, const CPolygon* polygons, LONG polygonCount, LONG pointCount, ThreadRunner& runner,
             PolygonCensus* census = nullptr, const PolygonUvws* uvws = nullptr, PointFirsts* firsts = nullptr);

  // Per point, one bit: whether a corner of it is listed apart (its other corners read the point's normal).
  const std::uint64_t* apartBits() const { return apart_.data(); }

  // The normal of a corner of the point: listed apart when the point's bit says a corner of it may be, else the
  // point's.
  Vec3f of(std::size_t corner, LONG point) const {
    const std::size_t p = std::size_t(point);
    ZV_CHECK(point >= 0 && p < normals_.size(), "a corner's point lies within the points");
    if (apart_[p >> 6] >> (p & 63) & 1u) {
      // Listed in corner order.
      const auto found = std::lower_bound(corners_.begin(), corners_.end(), std::uint32_t(corner));
      if (found != corners_.end() && *found == corner) return values_[std::size_t(found - corners_.begin())];
    }
    return normals_[p];
  }

 private:
  ZeroedArray<Vec3f> normals_;
  // Per point, one bit: whether a corner of it is listed apart.
  ZeroedArray<std::uint64_t> apart_;
  LargeArray<std::uint32_t> corners_;
  LargeArray<Vec3f> values_;
};
