#include "source/export/mesh/WeldByPoint.h"

#include "source/export/mesh/RecentUvs.h"
#include "source/export/mesh/WeldValues.h"
#include "utils/containers/RankBits.h"
#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The weld by point: every point is alone at its position and its corners bring one normal, so each point is one
// vertex, whose number is the rank of its first corner. Its corners share the pair of its first corner, but for
// those apart, each with a pair of its own. The pairs, one a point and one a corner apart (the keys), are told apart
// as the points' positions are: as positions (u, v, 0) of their own, whose classes (PositionClasses) compare them as
// the weld compares values, but for the keys that echo a pair just before them. Often no pair repeats: then every
// key's corner brings its pair first. Otherwise the first corner of a repeated pair is the lowest of its keys'.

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

  // The keys are taken in pieces: a key whose pair has the bits of one of the last few pairs of its piece echoes the
  // key that brought it (RecentUvs). Where none echoes, every key goes to the classes, its pair and corner written
  // on the way; otherwise only those that echo none, each standing for the keys that echo it (where pairs repeat
  // across points, as for an object without uv coordinates, the classes take a few keys), gathered in a second round.
  const std::size_t pieces = piecesOf(keys, keysPerPiece);
  // Per key with a corner from its piece's first echo on, the key it echoes or itself (before, each key stands with
  // itself); then, where some key echoes, the place of the key it stands with among those that go to the classes.
  auto standsWith = ZeroedArray<std::uint32_t>::forOverwrite(keys);
  // Per piece, its first key that echoes (or its end); and how many of its keys go to the classes where some key
  // echoes (from the second entry on).
  std::vector<std::size_t> firstEcho(pieces), standingFrom(pieces + 1, 0);
  std::atomic<std::size_t> echoes{0};
  // The keys' pairs as positions (u, v, 0), and the lowest corner of the keys each key that goes to the classes
  // stands for (none for a point no polygon names), then of its class's: a key's own at first, until its piece's
  // first echo; where some key echoes, each piece's keys that go to the classes are gathered from where its part of
  // them starts (never after its own keys, so no piece overwrites what another reads).
  auto lowestCorner = ZeroedArray<std::uint32_t>::forOverwrite(keys);
  bool someEcho = false;
  std::size_t standingCount = keys;
  PositionClasses classes;
  {
    auto pairs = ZeroedArray<Vector>::forOverwrite(keys);
    runner.run(pieces, [&](std::size_t piece) {
      RecentUvs recent;
      std::size_t echoed = 0, standing = 0;
      const std::size_t begin = piece * keysPerPiece, end = std::min(keys, begin + keysPerPiece);
      firstEcho[piece] = end;
      for (std::size_t key = begin; key < end; ++key) {
        const std::uint32_t corner = cornerOf(key);
        if (corner == noCorner) {
          // A point no polygon names has no pair: its key takes another's class or its own, and is never read.
          pairs[key] = Vector(0.0f, 0.0f, 0.0f);
          lowestCorner[key] = noCorner;
          continue;
        }
        const Vec2f uv = pairOf(key);
        const std::uint32_t with = recent.echoed(std::uint32_t(key), uv);
        if (with != RecentUvs::none && echoed == 0) firstEcho[piece] = key;
        ++(with == RecentUvs::none ? standing : echoed);
        if (echoed == 0) {
          pairs[key] = Vector(uv.x, uv.y, 0.0f);
          lowestCorner[key] = corner;
        } else {
          standsWith[key] = with == RecentUvs::none ? std::uint32_t(key) : with;
        }
      }
      standingFrom[piece + 1] = standing;
      echoes.fetch_add(echoed, std::memory_order_relaxed);
    });
    someEcho = echoes.load() != 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) standingFrom[piece + 1] += standingFrom[piece];
    if (someEcho)
      runner.run(pieces, [&](std::size_t piece) {
        std::size_t next = standingFrom[piece];
        const std::size_t end = std::min(keys, (piece + 1) * keysPerPiece);
        for (std::size_t key = piece * keysPerPiece; key < end; ++key) {
          const std::uint32_t corner = cornerOf(key);
          if (corner == noCorner) continue;
          const std::uint32_t with = key < firstEcho[piece] ? std::uint32_t(key) : standsWith[key];
          if (with == key) {
            const Vec2f uv = pairOf(key);
            pairs[next] = Vector(uv.x, uv.y, 0.0f);
            lowestCorner[next] = corner;
            standsWith[key] = std::uint32_t(next++);
          } else {
            // The key it echoes came before it in the piece, and already has its place.
            std::uint32_t& lowest = lowestCorner[standsWith[with]];
            lowest = std::min(lowest, corner);
            standsWith[key] = standsWith[with];
          }
        }
      });
    standingCount = someEcho ? standingFrom[pieces] : keys;
    // The host's normals are gone by now: the mesh's arrays, made next, take the scratch's pages as they are.
    classes = PositionClasses(pairs.data(), standingCount, 1.0f, threads, runner, PositionClasses::Scratch::pagesKept);
  }
  if (classes.someShared()) {
    for (std::uint32_t n = 0; n < standingCount; ++n)
      if (!classes.alone(n) && classes.of(n) != n)
        lowestCorner[classes.of(n)] = std::min(lowestCorner[classes.of(n)], lowestCorner[n]);
    for (std::uint32_t n = 0; n < standingCount; ++n)
      if (!classes.alone(n)) lowestCorner[n] = lowestCorner[classes.of(n)];
  }
  // The first corner of the pair of a key with a corner.
  auto pairFirst = [&](std::size_t key) { return lowestCorner[someEcho ? standsWith[key] : key]; };

  WeldedCorners welded;
  // Every vertex brings a pair of its own where no pair repeats and no corner is apart.
  welded.uvPerVertex = !someEcho && !classes.someShared() && apart.empty();
  // The first corners of the pairs: every key's, else each class's lowest.
  ZeroedArray<std::uint64_t> firstUvBits;
  if (welded.uvPerVertex) {
    firstUvBits = ZeroedArray<std::uint64_t>::forOverwrite(words);
    std::copy(firsts.bits.begin(), firsts.bits.end(), firstUvBits.begin());
  } else {
    firstUvBits = ZeroedArray<std::uint64_t>(words);
    for (std::uint32_t n = 0; n < standingCount; ++n)
      if (lowestCorner[n] != noCorner) firstUvBits[lowestCorner[n] / 64] |= std::uint64_t(1) << (lowestCorner[n] % 64);
  }
  welded.firstUvs = RankBits(std::move(firstUvBits));
  welded.firstVertices = RankBits(std::move(firsts.bits));
  if (!welded.uvPerVertex) {
    welded.uvApart = RankBits(std::move(firsts.apartBits));
    welded.cornerUv = ZeroedArray<std::uint32_t>::forOverwrite(apart.size());
    welded.pointUv = ZeroedArray<std::uint32_t>::forOverwrite(points);
  }
  const std::uint64_t pairCount = welded.firstUvs.rank(input.cornerCount);
  Vec2f* const pairs = input.uvPairsFor(pairCount);
  // Each key numbers its point's vertex, its pair (the point's, or the corner's apart) and writes the pair it
  // brings first.
  runCountingBits(runner, piecesOf(keys, keysPerPiece), [&](std::size_t piece) {
    const std::size_t end = std::min(keys, (piece + 1) * keysPerPiece);
    for (std::size_t key = piece * keysPerPiece; key < end; ++key) {
      const std::uint32_t corner = cornerOf(key);
      if (corner == noCorner) {
        if (!welded.uvPerVertex) welded.pointUv[key] = noCorner;
        continue;
      }
      if (welded.uvPerVertex) {
        // Every key is a point's, whose first corner brings its vertex and its pair first: both are numbered by it.
        ZV_CHECK(welded.firstVertices.test(corner), "a point's first corner brings its vertex first");
        const std::uint32_t number = welded.firstVertices.rank(corner);
        ZV_CHECK(number < pairCount, "a uv pair's number lies within the pairs");
        pairs[number] = pairOf(key);
        firsts.corner[key] = number;
        continue;
      }
      const std::uint32_t first = pairFirst(key);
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
      firsts.corner[key] = welded.firstVertices.rank(corner);
      welded.pointUv[key] = number;
    }
  });
  // Each point's first corner became its vertex's number.
  welded.pointVertex = std::move(firsts.corner);
  return welded;
}
