// The points' first corners as the walk over the host's normals (PointNormals) takes them, for the weld by point
// (WeldByPoint.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "c4d.h"
#include "source/export/mesh/UvTransform.h"
#include "utils/math/VectorTypes.h"
#include "utils/memory/LargeArrayAllocator.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/threads/ThreadRunner.h"

// A corner and its welded uv pair.
struct CornerUv {
  std::uint32_t corner;
  Vec2f uv;
};

// Where each point's corners first come when the polygons are written in the host's order (a corner c counting three
// corners a triangle, else four), for the weld by point (WeldByPoint.h): per point, its first corner (none for a
// point no polygon names) and the welded uv pair of that corner, and the first corners, a bit each; and the corners
// whose pair has other bits than their point's first corner's, a bit each and listed (in no order) with their pairs.
// Taken only when every point's corners bring one normal and every polygon names points of the object: each point
// is then one vertex. Left untaken too where a piece of the walk meets most of its corners' points claimed by
// other pieces (polygons in no order of their points) or finds an eighth of its corners apart.
struct PointFirsts {
  static constexpr std::uint32_t none = 0xffffffffu;
  bool taken = false;
  ZeroedArray<std::uint32_t> corner;
  ZeroedArray<Vec2f> uv;
  ZeroedArray<std::uint64_t> bits;
  LargeArray<CornerUv> apart;
  ZeroedArray<std::uint64_t> apartBits;
};

// A corner of a point with its uv pair, by host corner: one a piece met whose point another piece claimed (it may
// come before the claiming corner, and it may bring another pair), or one that brings another pair than its point's.
struct PointCorner {
  std::uint32_t point;
  std::uint32_t corner;
  Vec2f uv;
};

// The first corners as the walk takes them, by host corner (four a polygon, corner 4 * polygon + k): per point, a
// corner of it + 1 (0 before one is met), and the pairs and the bits of the corners the pieces claimed. Each piece
// claims its points' first corners among its own, and lists its corners whose pair has other bits than their
// point's (apart); the corners of points another piece claimed are met elsewhere and settled once the pieces are
// over.
class PointFirstsTaker {
 public:
  // For the walk's pieces of so many polygons each.
  PointFirstsTaker(std::size_t points, std::uint64_t corners, std::size_t pieces, std::size_t polygonsPerPiece)
      : polygonsPerPiece(polygonsPerPiece),
        uv(ZeroedArray<Vec2f>::forOverwrite(points)),
        bits(corners / 64 + 1),
        triangles(corners / 4 / 64 + 1),
        met(pieces),
        apart(pieces) {}

  // Every point met elsewhere takes its lowest corner as its first, and its corners met elsewhere with other bits
  // than its first corner's pair are apart. Where the first corner brings other bits than the corner that claimed
  // the point (rare: a uv seam where two pieces meet), the claiming piece told the point's corners apart from the
  // claiming corner's pair: they are told again, from the first corner's, the claiming piece's polygons read again.
  void settle(ZeroedArray<std::uint32_t>& firstCorner, const CPolygon* polygons, std::uint64_t corners,
              const PolygonUvws& uvws);

  // The first corners and the corners apart in written order, where a triangle's fourth corner (never the first of
  // its point, and never apart) is not written: the corners after a triangle's fourth move down by one.
  void write(const ZeroedArray<std::uint32_t>& firstCorner, std::uint64_t corners, ThreadRunner& runner,
             PointFirsts& firsts);

  const std::size_t polygonsPerPiece;
  ZeroedArray<Vec2f> uv;
  ZeroedArray<std::uint64_t> bits;
  // One bit a polygon: whether it is a triangle.
  ZeroedArray<std::uint64_t> triangles;
  // By piece.
  std::vector<LargeArray<PointCorner>> met;
  std::vector<LargeArray<PointCorner>> apart;
  // Set once too many corners were met elsewhere or apart.
  std::atomic<bool> lost{false};
};
