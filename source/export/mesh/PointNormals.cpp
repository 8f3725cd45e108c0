#include "source/export/mesh/PointNormals.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "utils/math/SameBits.h"

namespace {
constexpr std::uint64_t polygonsPerPiece = PolygonCensus::polygonsPerPiece;

// rendererNormal's two tests compare a float with the double 1e-7, which lies between two floats: a float is below
// it exactly when it is below the upper of the two, and at least it exactly when it is at least that one.
constexpr float justAboveTenMillionth = 1e-7f;
static_assert(double(justAboveTenMillionth) > 1e-7 &&
              double(std::bit_cast<float>(std::bit_cast<std::uint32_t>(justAboveTenMillionth) - 1)) < 1e-7);

// rendererNormal keeps a normal as it is when its length, the square root of its squares' sum rounded to a float,
// lies within 1e-7 of 1: 1 - 2^-24 or 1 itself. The square root being rounded to nearest, those are the lengths of
// exactly the four sums from 1 - 2^-23 to 1 + 2^-23 (the float square root of the next sum on either side lies
// 2^-23 from 1; tried on every float within a thousand of 1 either way).
constexpr float leastKeptSquare = 0x1.fffffcp-1f;
constexpr float mostKeptSquare = 0x1.000002p+0f;
static_assert(std::bit_cast<std::uint32_t>(mostKeptSquare) - std::bit_cast<std::uint32_t>(leastKeptSquare) == 3);

// rendererNormal of four host normals at once, each written to its place: the same float operations in the same
// order lane by lane, so the same bits, with one division of four lanes for each coordinate where rendererNormal
// divides each normal's own (the divider is what a point's normal waits on).
[[gnu::noinline]] void rendererNormals(const Vector* const (&host)[4], Vec3f* const (&out)[4]) {
  using Floats = float __attribute__((vector_size(16)));
  using Bits = std::int32_t __attribute__((vector_size(16)));
  const Floats x = {host[0]->x, host[1]->x, host[2]->x, host[3]->x};
  const Floats y = {host[0]->y, host[1]->y, host[2]->y, host[3]->y};
  const Floats z = {host[0]->z, host[1]->z, host[2]->z, host[3]->z};
  const Floats squares = x * x + y * y + z * z;
  // The host's normals are nearly always unit already, kept as they are: when all four are, no square root is
  // taken, nor any division.
  const Bits nearUnit = (squares >= leastKeptSquare) & (squares <= mostKeptSquare);
  if (nearUnit[0] & nearUnit[1] & nearUnit[2] & nearUnit[3]) {
    for (int k = 0; k < 4; ++k) {
      *out[k] = Vec3f{x[k], z[k], y[k]};
      ZV_CHECK(sameBits(*out[k], rendererNormal(*host[k])), "a normal of near unit length is kept as it is");
    }
    return;
  }
  const Floats length = {std::sqrt(squares[0]), std::sqrt(squares[1]), std::sqrt(squares[2]), std::sqrt(squares[3])};
  // A length is never negative. A NaN one fails both tests, and the normal keeps the host's bits.
  const Bits alongX = length < justAboveTenMillionth;
  const Floats off = (Floats)((Bits)(length - 1.0f) & 0x7fffffff);
  const Bits divided = (off >= justAboveTenMillionth) & ~alongX;
  const Bits kept = ~(alongX | divided);
  const Bits one = (Bits)(Floats{1.0f, 1.0f, 1.0f, 1.0f});
  const Floats nx = (Floats)(((Bits)(x / length) & divided) | ((Bits)x & kept) | (one & alongX));
  const Floats ny = (Floats)(((Bits)(y / length) & divided) | ((Bits)y & kept));
  const Floats nz = (Floats)(((Bits)(z / length) & divided) | ((Bits)z & kept));
  for (int k = 0; k < 4; ++k) *out[k] = Vec3f{nx[k], nz[k], ny[k]};
}

}  // namespace

bool PointNormals::build(const Vector* host, const CPolygon* polygons, LONG polygonCount, LONG pointCount,
                         ThreadRunner& runner, PolygonCensus* census, const PolygonUvws* uvws, PointFirsts* firsts) {
  const std::size_t points = std::size_t(std::max<LONG>(pointCount, 0));
  const std::uint64_t corners = 4 * std::uint64_t(std::max<LONG>(polygonCount, 0));
  if (corners > UINT32_MAX) return false;
  const std::size_t pieces = std::size_t((corners / 4 + polygonsPerPiece - 1) / polygonsPerPiece);
  // The corners listed apart so far, and the most allowed: once more are listed, the pieces give up together and
  // read no further.
  const std::uint64_t most = corners / 8;
  std::atomic<std::uint64_t> listed{0};
  // The census: per piece, its triangles, or uncountedMark when one of its polygons names a point the object lacks
  // or the piece gave up before its end.
  constexpr std::uint64_t uncountedMark = UINT64_MAX;
  if (census) census->trianglesByPiece.assign(pieces, 0);
  std::atomic<bool> unplaceable{false};
  // Calls atPolygon(polygon, isTriangle) for every polygon of a piece, then visit(c, point) for every corner of it
  // that names a point of the object (a polygon that names a point the object lacks is never emitted), and takes
  // the piece's census.
  auto forEachCorner = [&](std::size_t piece, auto&& atPolygon, auto&& visit) {
    const std::uint32_t end = std::uint32_t(std::min(corners / 4, (piece + 1) * polygonsPerPiece));
    std::uint64_t triangles = 0;
    bool placeable = true;
    for (std::uint32_t polygon = std::uint32_t(piece * polygonsPerPiece); polygon < end; ++polygon) {
      if (listed.load(std::memory_order_relaxed) > most) {
        placeable = false;
        break;
      }
      const CPolygon& indices = polygons[polygon];
      const LONG points[4] = {indices.a, indices.b, indices.c, indices.d};
      triangles += indices.c == indices.d;
      atPolygon(polygon, indices.c == indices.d);
      for (std::uint32_t k = 0; k < 4; ++k)
        if (points[k] >= 0 && points[k] < pointCount)
          visit(4 * polygon + k, std::size_t(points[k]));
        else
          placeable = false;
    }
    if (census) census->trianglesByPiece[piece] = placeable ? triangles : uncountedMark;
    if (!placeable) unplaceable.store(true, std::memory_order_relaxed);
  };
  // Per point, a corner of it + 1 (0 before one is met): the first corner of it that some piece claims, whose
  // normal becomes the point's. Any corner serves, since each corner reads back its own host bits either way.
  // The point's other corners with other host bits are listed apart by piece (other bits may still give the same
  // normal; listed apart, it reads back as it is).
  ZeroedArray<std::uint32_t> firstCorner(points);
  if (host) {
    normals_ = ZeroedArray<Vec3f>::forOverwrite(points);
    apart_ = ZeroedArray<std::uint64_t>((points + 63) / 64);
  }
  std::vector<LargeArray<std::uint32_t>> pieceCorners(pieces);
  std::vector<LargeArray<Vec3f>> pieceValues(pieces);
  std::optional<PointFirstsTaker> taken;
  if (firsts && uvws) taken.emplace(points, corners, pieces, polygonsPerPiece);
  runner.run(pieces, [&](std::size_t piece) {
    constexpr std::uint64_t countedTogether = 256;
    std::uint64_t uncounted = 0;
    // The piece's corners listed apart and their normals, kept apart from the other pieces' lists until the piece
    // ends (neighbouring lists share cache lines).
    LargeArray<std::uint32_t> apartCorners;
    LargeArray<Vec3f> apartValues;
    // The points this piece claimed whose normal is still to be worked out, four at a time.
    const Vector* claimedHost[4];
    Vec3f* claimedNormal[4];
    unsigned claimedWaiting = 0;
    // Taking the first corners: the polygon's pairs, and the piece's own corners (whose claims only it makes; the
    // bits of its corners lie in words of its own, and so do those of its polygons).
    bool taking = taken.has_value();
    Vec2f uvs[4]{};
    bool triangle = false;
    const std::uint64_t ownBegin = 4 * piece * polygonsPerPiece, ownEnd = ownBegin + 4 * polygonsPerPiece;
    LargeArray<PointCorner> met, apart;
    forEachCorner(
        piece,
        [&](std::uint32_t polygon, bool isTriangle) {
          if (!taking) return;
          if (taken->lost.load(std::memory_order_relaxed)) {
            taking = false;
            return;
          }
          constexpr LONG uvwsAhead = 16;
          uvws->prefetch(LONG(polygon) + uvwsAhead);
          const UVWStruct uvw = uvws->get(LONG(polygon));
          uvs[0] = weldedUv(uvw.a);
          uvs[1] = weldedUv(uvw.b);
          uvs[2] = weldedUv(uvw.c);
          uvs[3] = weldedUv(uvw.d);
          triangle = isTriangle;
          if (isTriangle) taken->triangles[polygon / 64] |= std::uint64_t(1) << (polygon % 64);
        },
        [&](std::uint32_t c, std::size_t p) {
          std::atomic_ref<std::uint32_t> claimed(firstCorner[p]);
          std::uint32_t firstAfter = claimed.load(std::memory_order_relaxed);
          if (firstAfter == 0 && claimed.compare_exchange_strong(firstAfter, c + 1, std::memory_order_relaxed)) {
            if (host) {
              claimedHost[claimedWaiting] = &host[c];
              claimedNormal[claimedWaiting] = &normals_[p];
              if (++claimedWaiting == 4) {
                rendererNormals(claimedHost, claimedNormal);
                claimedWaiting = 0;
              }
            }
            if (taking) {
              taken->uv[p] = uvs[c % 4];
              taken->bits[c / 64] |= std::uint64_t(1) << (c % 64);
            }
            return;
          }
          const std::uint32_t first = firstAfter - 1;
          // A triangle's fourth corner repeats its third and is never written. A piece that meets most of its
          // corners elsewhere (polygons in no order of their points), or that finds many corners apart, would
          // settle more than it saves.
          if (taking && !(triangle && c % 4 == 3)) {
            if (first < ownBegin || first >= ownEnd) {
              met.push_back(PointCorner{std::uint32_t(p), c, uvs[c % 4]});
              if (met.size() > polygonsPerPiece) taken->lost.store(true, std::memory_order_relaxed);
            } else if (!sameBits(taken->uv[p], uvs[c % 4])) {
              apart.push_back(PointCorner{std::uint32_t(p), c, uvs[c % 4]});
              if (apart.size() > polygonsPerPiece / 2) taken->lost.store(true, std::memory_order_relaxed);
            }
          }
          if (!host || std::memcmp(&host[c], &host[first], sizeof(Vector)) == 0) return;
          if (++uncounted == countedTogether) listed.fetch_add(std::exchange(uncounted, 0), std::memory_order_relaxed);
          std::atomic_ref<std::uint64_t>(apart_[p >> 6])
              .fetch_or(std::uint64_t(1) << (p & 63), std::memory_order_relaxed);
          apartCorners.push_back(c);
          apartValues.push_back(rendererNormal(host[c]));
        });
    for (unsigned k = 0; k < claimedWaiting; ++k) *claimedNormal[k] = rendererNormal(*claimedHost[k]);
    pieceCorners[piece] = std::move(apartCorners);
    pieceValues[piece] = std::move(apartValues);
    if (taken) {
      taken->met[piece] = std::move(met);
      taken->apart[piece] = std::move(apart);
    }
    listed.fetch_add(uncounted, std::memory_order_relaxed);
  });
  if (census) {
    const std::vector<std::uint64_t>& counts = census->trianglesByPiece;
    census->allPlaceable = std::find(counts.begin(), counts.end(), uncountedMark) == counts.end();
  }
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
  // Every point is one vertex where no corner is listed apart and every polygon was placeable (the census of every
  // piece counted).
  if (taken && !taken->lost.load() && !unplaceable.load() && listed.load() == 0) {
    taken->settle(firstCorner, polygons, corners, *uvws);
    taken->write(firstCorner, corners, runner, *firsts);
  }
  // Without the host's normals none are held, but for an object without corners, whose none are all there are.
  return host != nullptr || corners == 0;
}
