#include "platform/host/PolygonObject.h"

#include "platform/host/HostIds.h"
#include "platform/host/UnitNormals.h"
#include "platform/host/VariableTag.h"
#include "utils/LargeArrayMemory.h"
#include "utils/LargeArrayReuse.h"
#include "utils/ThreadRunner.h"
#include "utils/ZeroedArray.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

PolygonObject::PolygonObject() : BaseObject(Opolygon) {}

PolygonObject* PolygonObject::Alloc(LONG pointCount, LONG polygonCount) {
  if (pointCount < 0 || polygonCount < 0) return nullptr;
  auto* op = new PolygonObject();
  // The point tag first, then the polygon tag, as the first tags of the object.
  op->InsertTag(VariableTag::Alloc(Tpolygon, polygonCount));
  op->InsertTag(VariableTag::Alloc(Tpoint, pointCount));
  return op;
}

Bool PolygonObject::Resize(LONG pointCount, LONG polygonCount) {
  if (pointCount < 0 || polygonCount < 0) return FALSE;
  auto* points = dynamic_cast<VariableTag*>(GetTag(Tpoint));
  auto* polygons = dynamic_cast<VariableTag*>(GetTag(Tpolygon));
  if (!points) InsertTag(points = VariableTag::Alloc(Tpoint, 0));
  if (!polygons) InsertTag(polygons = VariableTag::Alloc(Tpolygon, 0), points);
  return points->HostResize(pointCount) && polygons->HostResize(polygonCount);
}

namespace {

// A plain record (no member initialisers), so a zeroed array of them starts as zero vectors; {} is zero.
struct Vec3d {
  double x, y, z;
};

// The Phong normals' block: the block itself in front of the normals, so that FreePhongNormals can give it
// back as it was made.
constexpr std::size_t normalsHeader = 32;
static_assert(sizeof(LargeArrayMemory::Block) <= normalsHeader && alignof(Vector) <= normalsHeader);

Vector* allocateNormals(std::size_t count) {
  // Every normal is written before the block is handed out.
  const LargeArrayMemory::Block block = LargeArrayMemory::allocateForOverwrite(normalsHeader + count * sizeof(Vector));
  std::memcpy(block.data, &block, sizeof block);
  return reinterpret_cast<Vector*>(static_cast<unsigned char*>(block.data) + normalsHeader);
}

Vec3d toDouble(const Vector& v) { return {v.x, v.y, v.z}; }

Vec3d faceNormal(const Vector* points, LONG pointCount, const PolygonIndices& p) {
  auto valid = [&](LONG i) { return i >= 0 && i < pointCount; };
  if (!valid(p.a) || !valid(p.b) || !valid(p.c) || !valid(p.d)) return {};
  Vec3d u = toDouble(points[p.c] - points[p.a]);
  Vec3d v = toDouble(points[p.d] - points[p.b]);
  Vec3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (len == 0.0) return {};
  return {n.x / len, n.y / len, n.z / len};
}

// Polygons or points a thread takes at least.
constexpr LONG smallestPiece = 1 << 15;

// The threads for one call over so many polygons or points: enough elements to be worth each.
unsigned threadsFor(LONG largestCount) {
  return runnerThreadsFor(uint64_t(std::max<LONG>(largestCount, 0)), smallestPiece);
}

// Runs work(begin, end) over 0 .. count - 1 (polygons or points) in pieces on the runner's threads. The pieces
// write apart.
template <class Work>
void inPieces(ThreadRunner& runner, LONG count, const Work& work) {
  const LONG pieces = std::clamp<LONG>(count / smallestPiece, 1, 4 * LONG(runner.threads()));
  runner.run(std::size_t(pieces), [&](std::size_t piece) {
    work(LONG(std::int64_t(count) * std::int64_t(piece) / pieces),
         LONG(std::int64_t(count) * std::int64_t(piece + 1) / pieces));
  });
}

// The polygons around each point, each polygon once and in ascending order: those of point p are
// polygons[first(p)] up to polygons[first(p + 1)]. Two flat arrays, so a large object costs two allocations
// rather than one list per point; the starts take 32 bits each when they fit, which halves their memory.
struct PolygonsAroundPoints {
  ZeroedArray<std::uint32_t> narrowFirst;
  ZeroedArray<std::size_t> wideFirst;
  ZeroedArray<LONG> polygons;
};

// Calls visit(point) for each corner of polygon i that names a point and repeats no earlier corner of it.
template <class Visit>
void forEachDistinctCorner(const PolygonIndices* polygons, LONG pointCount, LONG i, Visit&& visit) {
  const PolygonIndices& p = polygons[i];
  // Most polygons are quads or triangles of distinct points the object has.
  auto named = [&](LONG corner) { return corner >= 0 && corner < pointCount; };
  if (named(p.a) && named(p.b) && named(p.c) && p.a != p.b && p.a != p.c && p.b != p.c) {
    if (p.d == p.c) {
      visit(p.a), visit(p.b), visit(p.c);
      return;
    }
    if (named(p.d) && p.d != p.a && p.d != p.b) {
      visit(p.a), visit(p.b), visit(p.c), visit(p.d);
      return;
    }
  }
  const LONG corners[4] = {p.a, p.b, p.c, p.d};
  for (int k = 0; k < 4; ++k) {
    const LONG corner = corners[k];
    if (corner < 0 || corner >= pointCount) continue;
    bool repeated = false;
    for (int earlier = 0; earlier < k; ++earlier) repeated = repeated || corners[earlier] == corner;
    if (!repeated) visit(corner);
  }
}

// Counted, then placed, in one pass each over the polygons in order on one thread: each point's polygons come in
// ascending order as they are placed, with no count shared between threads and nothing to sort afterwards.
template <class Index>
void placeOnOneThread(const PolygonIndices* polygons, LONG polygonCount, LONG pointCount, ZeroedArray<Index>& starts,
                      ZeroedArray<LONG>& around) {
  // The polygons go in two halves side by side, the second half's after the first's around each point: two
  // chains of counts and places that do not wait for each other, where one polygon's points are often the last
  // one's.
  const std::size_t points = std::size_t(pointCount);
  const LONG half = polygonCount / 2;
  starts = ZeroedArray<Index>(points + 1);
  ZeroedArray<Index> later(points);
  Index* const first = starts.data();
  Index* const second = later.data();
  auto forBothHalves = [&](auto&& visitFirst, auto&& visitSecond) {
    for (LONG i = 0; i < half; ++i) {
      forEachDistinctCorner(polygons, pointCount, i, [&](LONG point) { visitFirst(std::size_t(point), i); });
      forEachDistinctCorner(polygons, pointCount, half + i,
                            [&](LONG point) { visitSecond(std::size_t(point), half + i); });
    }
    if (polygonCount % 2 != 0)
      forEachDistinctCorner(polygons, pointCount, polygonCount - 1,
                            [&](LONG point) { visitSecond(std::size_t(point), polygonCount - 1); });
  };
  // Counted per point and half, then turned into where each half's polygons of the point start.
  forBothHalves([&](std::size_t point, LONG) { ++first[point]; }, [&](std::size_t point, LONG) { ++second[point]; });
  Index placedBefore = 0;
  for (std::size_t p = 0; p < points; ++p) {
    const Index firstHalf = first[p], secondHalf = second[p];
    first[p] = placedBefore;
    second[p] = placedBefore + firstHalf;
    placedBefore += firstHalf + secondHalf;
  }
  first[points] = placedBefore;
  // Every corner counted is placed. Each cursor advances over its half's places; the second half's ends where the
  // next point's polygons start, which the starts then take from it.
  around = ZeroedArray<LONG>::forOverwrite(placedBefore);
  LONG* const placed = around.data();
  forBothHalves([&](std::size_t point, LONG i) { placed[first[point]++] = i; },
                [&](std::size_t point, LONG i) { placed[second[point]++] = i; });
  if (points > 0) {
    std::memcpy(first + 1, second, (points - 1) * sizeof(Index));
    first[0] = 0;
  }
}

// Stretches of polygons listed side by side at most, and points whose counts are added up together.
constexpr std::size_t mostStretches = 8;
constexpr std::size_t pointsPerBlock = 4096;

// The same lists made on the runner's threads. The polygons are cut into stretches, one a thread, and each
// stretch counts the polygons it has around every point in bytes of its own, so that no thread writes where
// another does; a point's list then holds the polygons of one stretch after those of the one before, each
// stretch placing its own in order, which is the same list. Counts and places within a list fit a byte only
// where a point has fewer than 255 polygons around it: false, with nothing kept, when a point has more.
template <class Index>
bool placeInStretches(ThreadRunner& runner, const PolygonIndices* polygons, LONG polygonCount, LONG pointCount,
                      ZeroedArray<Index>& starts, ZeroedArray<LONG>& around) {
  const std::size_t points = std::size_t(pointCount);
  const std::size_t stretches = std::min<std::size_t>(runner.threads(), mostStretches);
  auto stretchStart = [&](std::size_t s) {
    return LONG(std::int64_t(polygonCount) * std::int64_t(s) / std::int64_t(stretches));
  };
  // Stretch s's byte of point p, at s * stride + p: the stretch's polygons around p, then where the first of them
  // goes in p's list. Each stretch's bytes run on to a whole number of vectors, zero.
  const std::size_t stride = (points + 15) & ~std::size_t(15);
  ZeroedArray<std::uint8_t> counts(stretches * stride);
  std::uint8_t wrappedIn[mostStretches] = {};
  runner.run(stretches, [&](std::size_t s) {
    std::uint8_t* const count = counts.data() + s * stride;
    bool wrapped = false;
    for (LONG i = stretchStart(s), end = stretchStart(s + 1); i < end; ++i)
      forEachDistinctCorner(polygons, pointCount, i, [&](LONG point) { wrapped |= ++count[point] == 0; });
    wrappedIn[s] = wrapped;
  });
  if (std::any_of(wrappedIn, wrappedIn + stretches, [](std::uint8_t w) { return w != 0; })) return false;

  // Each point's count over the stretches, in starts for now, and each stretch's place in the point's list, 16
  // points at a time; by blocks of points, with the count of each block. The counts add up saturating: a point
  // whose polygons reach 255 makes the lists be made on one thread.
  const std::size_t blocks = (points + pointsPerBlock - 1) / pointsPerBlock;
  starts = ZeroedArray<Index>::forOverwrite(points + 1);
  std::vector<std::uint64_t> blockStart(blocks + 1, 0);
  std::vector<std::uint8_t> crowded(blocks, 0);
  runner.run(blocks, [&](std::size_t b) {
    const std::size_t begin = b * pointsPerBlock, end = std::min(points, begin + pointsPerBlock);
    std::uint64_t total = 0;
    int full = 0;
    for (std::size_t p = begin; p < end; p += 16) {
      __m128i sum = _mm_setzero_si128();
      for (std::size_t s = 0; s < stretches; ++s) {
        auto* const bytes = reinterpret_cast<__m128i*>(counts.data() + s * stride + p);
        const __m128i own = _mm_loadu_si128(bytes);
        _mm_storeu_si128(bytes, sum);
        sum = _mm_adds_epu8(sum, own);
      }
      full |= _mm_movemask_epi8(_mm_cmpeq_epi8(sum, _mm_set1_epi8(char(0xff))));
      alignas(16) std::uint8_t totals[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(totals), sum);
      for (std::size_t k = 0, n = std::min<std::size_t>(16, end - p); k < n; ++k) {
        starts[p + k] = Index(totals[k]);
        total += totals[k];
      }
    }
    blockStart[b + 1] = total;
    crowded[b] = full != 0;
  });
  if (std::any_of(crowded.begin(), crowded.end(), [](std::uint8_t c) { return c != 0; })) return false;
  for (std::size_t b = 0; b < blocks; ++b) blockStart[b + 1] += blockStart[b];
  runner.run(blocks, [&](std::size_t b) {
    const std::size_t begin = b * pointsPerBlock, end = std::min(points, begin + pointsPerBlock);
    Index placedBefore = Index(blockStart[b]);
    for (std::size_t p = begin; p < end; ++p) {
      const Index count = starts[p];
      starts[p] = placedBefore;
      placedBefore += count;
    }
  });
  starts[points] = Index(blockStart[blocks]);

  around = ZeroedArray<LONG>::forOverwrite(blockStart[blocks]);
  LONG* const placed = around.data();
  runner.run(stretches, [&](std::size_t s) {
    std::uint8_t* const place = counts.data() + s * stride;
    for (LONG i = stretchStart(s), end = stretchStart(s + 1); i < end; ++i)
      forEachDistinctCorner(polygons, pointCount, i,
                            [&](LONG point) { placed[starts[std::size_t(point)] + place[point]++] = i; });
  });
  return true;
}

template <class Index>
void placePolygonsAroundPoints(ThreadRunner& runner, const PolygonIndices* polygons, LONG polygonCount, LONG pointCount,
                               ZeroedArray<Index>& starts, ZeroedArray<LONG>& around) {
  if (runner.threads() < 2 || polygonCount < 2 * smallestPiece ||
      !placeInStretches(runner, polygons, polygonCount, pointCount, starts, around))
    placeOnOneThread(polygons, polygonCount, pointCount, starts, around);
}

PolygonsAroundPoints polygonsAroundPoints(ThreadRunner& runner, const PolygonIndices* polygons, LONG polygonCount,
                                          LONG pointCount) {
  PolygonsAroundPoints around;
  // A start is at most the count of corners.
  if (4 * std::uint64_t(polygonCount) <= UINT32_MAX)
    placePolygonsAroundPoints(runner, polygons, polygonCount, pointCount, around.narrowFirst, around.polygons);
  else
    placePolygonsAroundPoints(runner, polygons, polygonCount, pointCount, around.wideFirst, around.polygons);
  return around;
}

// What the smoothing of the corners reads: the polygons, their face normals and the angle limit (whether there is
// one, and its cosine).
struct SmoothingInput {
  const PolygonIndices* polygons;
  LONG pointCount;
  const Vec3d* faces;
  bool limited;
  double minCos;
};

// Each corner's normal: its polygon's own face normal plus, in ascending order, those of the other polygons
// around its point (within the angle limit, when there is one), made unit length.
template <class Index>
void smoothPolygons(const SmoothingInput& in, const Index* first, const LONG* around, LONG begin, LONG end,
                    Vector* normals) {
  const UnitNormalWriter writeUnitNormals = unitNormalWriter();
  CornerSums sums;
  constexpr std::size_t polygonsPerBlock = CornerSums::count / 4;
  for (LONG blockBegin = begin; blockBegin < end; blockBegin += LONG(polygonsPerBlock)) {
    const LONG blockEnd = std::min(end, blockBegin + LONG(polygonsPerBlock));
    std::size_t c = 0;
    for (LONG i = blockBegin; i < blockEnd; ++i) {
      const PolygonIndices& p = in.polygons[i];
      const Vec3d own = in.faces[size_t(i)];
      const LONG corners[4] = {p.a, p.b, p.c, p.d};
      for (int k = 0; k < 4; ++k, ++c) {
        Vec3d sum = own;
        if (corners[k] >= 0 && corners[k] < in.pointCount) {
          const std::size_t point = std::size_t(corners[k]);
          for (std::size_t n = first[point], last = first[point + 1]; n < last; ++n) {
            const LONG j = around[n];
            if (j == i) continue;
            const Vec3d& other = in.faces[size_t(j)];
            if (in.limited && own.x * other.x + own.y * other.y + own.z * other.z < in.minCos) continue;
            sum = {sum.x + other.x, sum.y + other.y, sum.z + other.z};
          }
        }
        sums.x[c] = sum.x;
        sums.y[c] = sum.y;
        sums.z[c] = sum.z;
      }
    }
    writeUnitNormals(sums, c, normals + size_t(blockBegin) * 4);
  }
}

}  // namespace

Vector* PolygonObject::CreatePhongNormals() const {
  const BaseTag* phong = GetTag(Tphong);
  LONG polygonCount = GetPolygonCount();
  if (!phong || polygonCount <= 0) return nullptr;
  const BaseContainer* bc = phong->GetDataInstance();
  bool limited = bc->GetBool(HOST_PHONGTAG_ANGLE_LIMIT, FALSE) != FALSE;
  double minCos = std::cos(double(bc->GetReal(HOST_PHONGTAG_ANGLE, 0.0f)));

  const Vector* points = GetPoints();
  const PolygonIndices* polygons = GetPolygons();
  LONG pointCount = GetPointCount();

  ThreadRunner runner(threadsFor(std::max(polygonCount, pointCount)));
  auto faces = ZeroedArray<Vec3d>::forOverwrite(static_cast<size_t>(polygonCount));
  inPieces(runner, polygonCount, [&](LONG begin, LONG end) {
    for (LONG i = begin; i < end; ++i) faces[size_t(i)] = faceNormal(points, pointCount, polygons[i]);
  });
  const PolygonsAroundPoints around = polygonsAroundPoints(runner, polygons, polygonCount, pointCount);

  Vector* normals = allocateNormals(size_t(polygonCount) * 4);
  const SmoothingInput input{polygons, pointCount, faces.data(), limited, minCos};
  inPieces(runner, polygonCount, [&](LONG begin, LONG end) {
    if (!around.wideFirst.empty())
      smoothPolygons(input, around.wideFirst.data(), around.polygons.data(), begin, end, normals);
    else
      smoothPolygons(input, around.narrowFirst.data(), around.polygons.data(), begin, end, normals);
  });
  return normals;
}

void PolygonObject::FreePhongNormals(Vector*& normals) {
  if (!normals) return;
  LargeArrayMemory::Block block;
  std::memcpy(&block, reinterpret_cast<unsigned char*>(normals) - normalsHeader, sizeof block);
  LargeArrayMemory::release(block);
  normals = nullptr;
}
