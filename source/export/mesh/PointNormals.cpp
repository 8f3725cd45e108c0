#include "source/export/mesh/PointNormals.h"

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {
constexpr std::uint64_t polygonsPerPiece = std::uint64_t(1) << 14;
}  // namespace

bool PointNormals::build(const Vector* host, const CPolygon* polygons, LONG polygonCount, LONG pointCount,
                         ThreadRunner& runner) {
  const std::size_t points = std::size_t(std::max<LONG>(pointCount, 0));
  const std::uint64_t corners = 4 * std::uint64_t(std::max<LONG>(polygonCount, 0));
  if (corners > UINT32_MAX) return false;
  const std::size_t pieces = std::size_t((corners / 4 + polygonsPerPiece - 1) / polygonsPerPiece);
  // Calls visit(c, point) for every corner of a piece's polygons that names a point of the object (a polygon
  // that names a point the object lacks is never emitted).
  auto forEachCorner = [&](std::size_t piece, auto&& visit) {
    const std::uint32_t end = std::uint32_t(std::min(corners / 4, (piece + 1) * polygonsPerPiece));
    for (std::uint32_t polygon = std::uint32_t(piece * polygonsPerPiece); polygon < end; ++polygon) {
      const CPolygon& indices = polygons[polygon];
      const LONG points[4] = {indices.a, indices.b, indices.c, indices.d};
      for (std::uint32_t k = 0; k < 4; ++k)
        if (points[k] >= 0 && points[k] < pointCount) visit(4 * polygon + k, std::size_t(points[k]));
    }
  };
  // Per point, a corner of it + 1 (0 before one is met): the first corner of it that some piece claims, whose
  // normal becomes the point's. Any corner serves, since each corner reads back its own host bits either way.
  // The point's other corners with other host bits are listed apart by piece (other bits may still give the same
  // normal; listed apart, it reads back as it is). The pieces give up together once more than the most allowed
  // are listed.
  ZeroedArray<std::uint32_t> firstCorner(points);
  normals_ = ZeroedArray<Vec3f>::forOverwrite(points);
  apart_ = ZeroedArray<std::uint64_t>((points + 63) / 64);
  const std::uint64_t most = corners / 8;
  std::atomic<std::uint64_t> listed{0};
  std::vector<LargeArray<std::uint32_t>> pieceCorners(pieces);
  std::vector<LargeArray<Vec3f>> pieceValues(pieces);
  runner.run(pieces, [&](std::size_t piece) {
    constexpr std::uint64_t countedTogether = 256;
    std::uint64_t uncounted = 0;
    forEachCorner(piece, [&](std::uint32_t c, std::size_t p) {
      std::atomic_ref<std::uint32_t> claimed(firstCorner[p]);
      std::uint32_t firstAfter = claimed.load(std::memory_order_relaxed);
      if (firstAfter == 0 && claimed.compare_exchange_strong(firstAfter, c + 1, std::memory_order_relaxed)) {
        normals_[p] = rendererNormal(host[c]);
        return;
      }
      const std::uint32_t first = firstAfter - 1;
      if (std::memcmp(&host[c], &host[first], sizeof(Vector)) == 0 || listed.load(std::memory_order_relaxed) > most)
        return;
      if (++uncounted == countedTogether) listed.fetch_add(std::exchange(uncounted, 0), std::memory_order_relaxed);
      std::atomic_ref<std::uint64_t>(apart_[p >> 6]).fetch_or(std::uint64_t(1) << (p & 63), std::memory_order_relaxed);
      pieceCorners[piece].push_back(c);
      pieceValues[piece].push_back(rendererNormal(host[c]));
    });
    listed.fetch_add(uncounted, std::memory_order_relaxed);
  });
  if (listed.load() > most) {
    *this = PointNormals();
    return false;
  }
  corners_.reserve(std::size_t(listed.load()));
  values_.reserve(std::size_t(listed.load()));
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    corners_.insert(corners_.end(), pieceCorners[piece].begin(), pieceCorners[piece].end());
    values_.insert(values_.end(), pieceValues[piece].begin(), pieceValues[piece].end());
  }
  return true;
}
