#include "source/export/mesh/WeldByPoint.h"

#include "source/export/mesh/WeldValues.h"
#include "utils/containers/RankBits.h"
#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

// The weld by point: every point is alone at its position and its corners bring one normal, so each point is one
// vertex, whose number is the rank of its first corner. Its corners share the pair of its first corner, but for
// those apart, each with a pair of its own. The pairs, one a point and one a corner apart, are told apart as the
// points' positions are: as positions (u, v, 0) of their own, whose classes (PositionClasses) compare them as the
// weld compares values. Nearly always no pair repeats: then every key's corner brings its pair first. Otherwise the
// first corner of a repeated pair is the lowest corner of its class, found in one pass over the keys that share one.

using namespace welding;

static_assert(PointFirsts::none == noCorner, "a point no polygon names has no first corner either way");

namespace {

// Keys, points' pairs then corners' apart, taken so many at a time.
constexpr std::size_t keysPerPiece = std::size_t(1) << 16;

}  // namespace

WeldedCorners weldByPoint(const WeldingInput& input, unsigned threads, ThreadRunner& runner) {
  PointFirsts& firsts = *input.firsts;
  const std::size_t points = input.pointCount;
  const std::size_t words = input.cornerCount / 64 + 1;
  ZV_CHECK(
      firsts.taken && firsts.corner.size() == points && firsts.bits.size() == words && firsts.apartBits.size() == words,
      "the points' first corners are those of the corners welded");
  ZV_CHECK(!input.normalsApart || std::all_of(input.normalsApart, input.normalsApart + (points + 63) / 64,
                                              [](std::uint64_t w) { return w == 0; }),
           "a weld by point has no corner of another normal than its point's");
  const LargeArray<CornerUv>& apart = firsts.apart;
  const std::size_t keys = points + apart.size();
  auto cornerOf = [&](std::size_t key) { return key < points ? firsts.corner[key] : apart[key - points].corner; };
  auto pairOf = [&](std::size_t key) { return key < points ? firsts.uv[key] : apart[key - points].uv; };

  PositionClasses classes;
  {
    auto pairs = ZeroedArray<Vector>::forOverwrite(keys);
    runner.run(piecesOf(keys, keysPerPiece), [&](std::size_t piece) {
      const std::size_t end = std::min(keys, (piece + 1) * keysPerPiece);
      for (std::size_t key = piece * keysPerPiece; key < end; ++key) {
        // A point no polygon names has no pair: its key takes another's class or its own, and is never read.
        const Vec2f uv = cornerOf(key) == noCorner ? Vec2f{0.0f, 0.0f} : pairOf(key);
        pairs[key] = Vector(uv.x, uv.y, 0.0f);
      }
    });
    classes = PositionClasses(pairs.data(), keys, 1.0f, threads, runner);
  }

  WeldedCorners welded;
  welded.uvPerVertex = !classes.someShared() && apart.empty();
  // Every key's corner brings its pair first, but in a class of several keys, whose lowest corner does.
  auto firstUvBits = ZeroedArray<std::uint64_t>::forOverwrite(words);
  for (std::size_t w = 0; w < words; ++w) firstUvBits[w] = firsts.bits[w] | firsts.apartBits[w];
  ZeroedArray<std::uint32_t> classFirst;
  if (classes.someShared()) {
    classFirst = ZeroedArray<std::uint32_t>::forOverwrite(keys);
    for (std::size_t key = 0; key < keys; ++key)
      if (!classes.alone(std::uint32_t(key))) classFirst[classes.of(std::uint32_t(key))] = noCorner;
    for (std::size_t key = 0; key < keys; ++key) {
      if (classes.alone(std::uint32_t(key)) || cornerOf(key) == noCorner) continue;
      std::uint32_t& first = classFirst[classes.of(std::uint32_t(key))];
      first = std::min(first, cornerOf(key));
    }
    for (std::size_t key = 0; key < keys; ++key) {
      const std::uint32_t corner = cornerOf(key);
      if (classes.alone(std::uint32_t(key)) || corner == noCorner) continue;
      if (corner != classFirst[classes.of(std::uint32_t(key))])
        firstUvBits[corner / 64] &= ~(std::uint64_t(1) << (corner % 64));
    }
  }
  // The first corner of the pair of a key, whose corner is given.
  auto pairFirst = [&](std::size_t key, std::uint32_t corner) {
    return classes.alone(std::uint32_t(key)) ? corner : classFirst[classes.of(std::uint32_t(key))];
  };

  welded.firstUvs = RankBits(std::move(firstUvBits));
  welded.firstVertices = RankBits(std::move(firsts.bits));
  if (!welded.uvPerVertex) {
    welded.uvApart = RankBits(std::move(firsts.apartBits));
    welded.cornerUv = ZeroedArray<std::uint32_t>::forOverwrite(apart.size());
    welded.pointUv = ZeroedArray<std::uint32_t>::forOverwrite(points);
  }
  const std::uint64_t pairCount = welded.firstUvs.rank(input.cornerCount);
  Vec2f* const pairs = input.uvPairsFor(pairCount);
  welded.pointVertex = std::move(firsts.corner);
  // Each key numbers its point's vertex, its pair (the point's, or the corner's apart) and writes the pair it
  // brings first.
  runCountingBits(runner, piecesOf(keys, keysPerPiece), [&](std::size_t piece) {
    const std::size_t end = std::min(keys, (piece + 1) * keysPerPiece);
    for (std::size_t key = piece * keysPerPiece; key < end; ++key) {
      const std::uint32_t corner = key < points ? welded.pointVertex[key] : apart[key - points].corner;
      if (corner == noCorner) {
        if (!welded.uvPerVertex) welded.pointUv[key] = noCorner;
        continue;
      }
      const std::uint32_t first = pairFirst(key, corner);
      ZV_CHECK(welded.firstUvs.test(first) && first <= corner, "a pair's first corner brings it first");
      const std::uint32_t number = welded.firstUvs.rank(first);
      if (first == corner) {
        ZV_CHECK(number < pairCount, "a uv pair's number lies within the pairs");
        pairs[number] = pairOf(key);
      }
      if (key >= points) {
        welded.cornerUv[welded.uvApart.rank(corner)] = number;
        continue;
      }
      ZV_CHECK(welded.firstVertices.test(corner), "a point's first corner brings its vertex first");
      welded.pointVertex[key] = welded.firstVertices.rank(corner);
      if (!welded.uvPerVertex) welded.pointUv[key] = number;
    }
  });
  return welded;
}
