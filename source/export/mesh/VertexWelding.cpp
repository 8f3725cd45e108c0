#include "source/export/mesh/VertexWelding.h"

#include "source/export/mesh/ClassOwners.h"
#include "source/export/mesh/FirstOfValue.h"
#include "source/export/mesh/RecentUvs.h"
#include "source/export/mesh/WeldByPoint.h"
#include "source/export/mesh/WeldValues.h"
#include "utils/containers/GatheredBits.h"
#include "utils/containers/ScratchList.h"
#include "utils/containers/ShareChunks.h"
#include "utils/containers/ShareTable.h"
#include "utils/errors/Check.h"
#include "utils/hashing/KeyedHash.h"
#include "utils/memory/ZeroedArray.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Welding by host point first: every point has its position class (PositionClasses), and the corners of a class are
// welded by the one part of the work that owns the class (ClassOwners.h), which compares a corner's normal only with
// the vertices of its own position (a class whose chain of vertices grows long moves to a table of its own); that pass
// runs only when some class may have more than one vertex. In a pass of its own, after the vertices' chains are gone
// (so that the two passes' lists take turns in one stretch of memory), that part keeps the last uv pair its class took;
// a corner with another one is a uv candidate, which the part hashes and puts by share while it is still in the cache,
// and the candidates are welded by uv in shares by their hash (WeldValues.h), but for those whose pair one of the
// part's last few candidates brought (echoes, where cells repeat their pairs), which are answered by that one. A class
// of one point whose corners all bring one normal is one vertex, which its corners take in the uv pass, without their
// normals or a chain. Each corner is answered by a candidate of its part, through its point when its point's first
// corner is; once the candidates know the first corner of their pair, one round numbers the points' vertices and
// pairs and the corners' pairs, and writes the pairs.

using namespace welding;

namespace {

// The vertices one class may chain before it moves to a table of its own.
constexpr unsigned maxChain = 16;
// The first vertex of a class that moved to that table.
constexpr std::uint32_t crowded = 0xfffffffeu;
// How many polygons ahead of the one read the uv pass asks for uvw coordinates: nearly always the polygons are
// listed in the host's order, so those a part reads next.
constexpr LONG uvwsAhead = 16;

// A vertex of a crowded class: its class and the bits of its normal.
struct CrowdedKey {
  std::uint32_t words[4];
  bool operator==(const CrowdedKey&) const = default;
};
struct CrowdedKeyHash {
  std::size_t operator()(const CrowdedKey& key) const { return std::size_t(Zorvan::wordHash(key.words)); }
};

// The vertices of the classes one part owns, chained per class.
struct VertexChain {
  std::uint32_t corner;
  std::uint32_t next;
  Vec3f normal;
};

// A corner that brings a uv pair its class did not have just before, and the pair, that goes to the weld across
// parts.
using UvCandidate = CornerUv;

// A uv candidate put by share: the high bits of its pair's hash (which the share, from the low ones, leaves free to
// tell pairs apart and to pick a slot in the share's table), and its place in its part's list.
struct SharedUv {
  std::uint32_t high;
  std::uint32_t index;
};

// A corner whose uv pair is not its point's, and the candidate that answers it.
struct OwnUv {
  std::uint32_t corner;
  std::uint32_t candidate;
};

// The uv candidates each welding part found (every corner that brings its pair first is one, so the pairs are
// written from them), and the corners it answered on their own, in lists that start in one block each, each part's
// room sized from the classes it owns. Every candidate's corner has its bit in candidates; the first corner of the
// pair of a candidate that does not bring its pair first lies in firstOf at its rank there.
struct FoundUvCandidates {
  ZeroedArray<UvCandidate> room;
  std::array<std::optional<ScratchList<UvCandidate>>, maxParts> lists;
  // Each candidate again by share, hashed while it was still in the cache (the high bits of its hash and its place
  // in lists), for the weld across parts.
  ZeroedArray<SharedUv> sharedRoom;
  std::array<std::optional<ShareChunks<SharedUv>>, maxParts> byShare;
  ZeroedArray<OwnUv> ownRoom;
  std::array<std::optional<ScratchList<OwnUv>>, maxParts> own;
  RankBits candidates;
  ZeroedArray<std::uint32_t> firstOf;
};

// An array of count entries, every one none, set in pieces on the runner's threads.
ZeroedArray<std::uint32_t> noneFor(std::size_t count, ThreadRunner& runner) {
  auto array = ZeroedArray<std::uint32_t>::forOverwrite(count);
  runner.run(piecesOf(count, pointsPerPiece), [&](std::size_t piece) {
    const std::size_t begin = piece * pointsPerPiece, end = std::min(count, begin + pointsPerPiece);
    std::fill(array.begin() + begin, array.begin() + end, noIndex);
  });
  return array;
}

// Whether the class of a point (given when the point is alone in it, else noIndex) has one vertex, that of its
// first corner: a class of one point whose corners all bring one normal. Its corners need neither their normals
// nor a chain.
bool oneVertex(const WeldingInput& input, std::uint32_t point) {
  if (point == noIndex) return false;
  if (!input.withNormals) return true;
  return input.normalsApart && !(input.normalsApart[point >> 6] >> (point & 63) & 1u);
}

// Every point's first corner and every class's last uv candidate start as none, set a piece of points at a time
// (fill) beside another round. chains: whether some class may have more than one vertex: a point shares its
// position with another, or (told by the fills) a corner of a point may bring another normal than its others.
struct StartedPoints {
  StartedPoints(const WeldingInput& input, const PositionClasses& classes)
      : input(input),
        pointFirst(ZeroedArray<std::uint32_t>::forOverwrite(input.pointCount)),
        classLast(ZeroedArray<std::uint32_t>::forOverwrite(input.pointCount)),
        chains(classes.someShared() || (input.withNormals && !input.normalsApart)) {}

  std::size_t pieces() const { return piecesOf(input.pointCount, pointsPerPiece); }
  void fill(std::size_t piece) {
    static_assert(pointsPerPiece % 64 == 0);
    const std::size_t begin = piece * pointsPerPiece, end = std::min(input.pointCount, begin + pointsPerPiece);
    std::fill(pointFirst.begin() + begin, pointFirst.begin() + end, noCorner);
    std::fill(classLast.begin() + begin, classLast.begin() + end, noIndex);
    bool apart = false;
    if (input.withNormals && input.normalsApart)
      for (std::size_t w = begin / 64; w < (end + 63) / 64; ++w) apart |= input.normalsApart[w] != 0;
    if (apart) chains.store(true, std::memory_order_relaxed);
  }

  const WeldingInput& input;
  ZeroedArray<std::uint32_t> pointFirst;
  ZeroedArray<std::uint32_t> classLast;
  std::atomic<bool> chains;
};

// The vertex of every corner of a class that may have more than one: the first corner of equal position and
// normal. The part that owns a class chains its vertices, from the class's first vertex. The corners of classes
// of one vertex are left to the uv pass.
void chainVertices(const WeldingInput& input, const ClassOwners& owners, unsigned parts, ThreadRunner& runner,
                   ZeroedArray<std::uint32_t>& vertexOf, ZeroedArray<std::uint64_t>& firstVertexBits) {
  // Every class's first vertex starts as none.
  ZeroedArray<std::uint32_t> classFirst = noneFor(input.pointCount, runner);
  const std::array<std::size_t, maxParts + 1> room = owners.roomStarts();
  auto chainRoom = ZeroedArray<VertexChain>::forOverwrite(room[parts]);
  runner.run(parts, [&](std::size_t owner) {
    ScratchList<VertexChain> chains(chainRoom.data() + room[owner], room[owner + 1] - room[owner]);
    GatheredBits firstVertices(firstVertexBits);
    std::unordered_map<CrowdedKey, std::uint32_t, CrowdedKeyHash> crowdedVertices;
    auto crowdedVertex = [&](std::uint32_t positionClass, const Vec3f& normal, std::uint32_t corner) {
      const CrowdedKey key{{positionClass, floatKey(normal.x), floatKey(normal.y), floatKey(normal.z)}};
      return crowdedVertices.emplace(key, corner).first->second;
    };
    // The vertex of corner c, a new one when it is c.
    auto take = [&](std::uint32_t c, std::uint32_t vertex) {
      vertexOf[c] = vertex;
      if (vertex == c) firstVertices.set(c);
    };
    // The normals of the polygon whose corners are visited, fetched for the first corner that compares them.
    Vec3f normals[4]{};
    LONG polygonVisited = -1;
    bool fetched = false;
    owners.forEachOwnedCorner(
        unsigned(owner), {&firstVertices},
        [&](LONG polygon) {
          polygonVisited = polygon;
          fetched = false;
        },
        [&](std::uint32_t c, int k, std::uint32_t positionClass, std::uint32_t point) {
          if (oneVertex(input, point)) return;
          std::uint32_t& first = classFirst[positionClass];
          if (input.withNormals && !fetched) {
            input.normalsOf(polygonVisited, normals);
            fetched = true;
          }
          const Vec3f& normal = normals[k];
          if (first == crowded) {
            take(c, crowdedVertex(positionClass, normal, c));
            return;
          }
          unsigned length = 0;
          for (std::uint32_t v = first; v != noIndex; v = chains[v].next, ++length)
            if (!input.withNormals || sameValue(chains[v].normal, normal)) {
              take(c, chains[v].corner);
              return;
            }
          if (length == maxChain) {
            for (std::uint32_t v = first; v != noIndex; v = chains[v].next)
              crowdedVertex(positionClass, chains[v].normal, chains[v].corner);
            first = crowded;
            take(c, crowdedVertex(positionClass, normal, c));
            return;
          }
          chains.push_back(VertexChain{c, first, normal});
          first = std::uint32_t(chains.size() - 1);
          take(c, c);
        });
  });
}

// Every corner's uv candidate: the last candidate of its class, when the corner brings its pair, else an earlier
// candidate of the part that it echoes, else the corner itself, listed as a new candidate. A corner of a point
// alone in its class is answered by its point when its candidate is the point's first corner's (that corner
// itself, or the one it echoes, kept in pointUv); every other corner is answered on its own (apartBits, with its
// candidate in the part's own list). In the same pass, every such point's first corner, which is the vertex of all
// its corners when they bring one. classLast keeps each class's last candidate by its place in the owner's list,
// with whether it answers the point's first corner.
void findUvCandidates(const WeldingInput& input, const ClassOwners& owners, unsigned parts, std::size_t shares,
                      ThreadRunner& runner, ZeroedArray<std::uint32_t>& classLast, WeldedCorners& welded,
                      ZeroedArray<std::uint64_t>& firstVertexBits, ZeroedArray<std::uint64_t>& candidateBits,
                      ZeroedArray<std::uint64_t>& apartBits, FoundUvCandidates& candidates) {
  welded.pointUv = ZeroedArray<std::uint32_t>::forOverwrite(input.pointCount);
  const std::array<std::size_t, maxParts + 1> room = owners.roomStarts();
  candidates.room = ZeroedArray<UvCandidate>::forOverwrite(room[parts]);
  // Most meshes answer few corners on their own (a pair a point): their lists start in an eighth of the room.
  candidates.ownRoom = ZeroedArray<OwnUv>::forOverwrite(room[parts] / 8);
  std::array<std::size_t, maxParts + 1> shared{};
  for (unsigned owner = 0; owner < parts; ++owner)
    shared[owner + 1] = shared[owner] + ShareChunks<SharedUv>::roomFor(room[owner + 1] - room[owner], shares);
  candidates.sharedRoom = ZeroedArray<SharedUv>::forOverwrite(shared[parts]);
  constexpr std::uint32_t answersItsPoint = 0x80000000u;
  runner.run(parts, [&](std::size_t owner) {
    // Filled where no other part writes (the lists' records lie side by side), then handed over.
    ScratchList<UvCandidate> found(candidates.room.data() + room[owner], room[owner + 1] - room[owner]);
    ShareChunks<SharedUv> byShare(shares, candidates.sharedRoom.data() + shared[owner],
                                  shared[owner + 1] - shared[owner]);
    // The candidates found since the last were put by share (from putFrom on), hashed together once there are
    // enough of them.
    std::size_t putFrom = 0;
    auto putByShare = [&] {
      hashTogether<2>(
          putFrom, found.size(), [&](std::size_t n, std::uint32_t(&key)[2]) { keyOf(found[n].uv, key); },
          [&](std::size_t n, std::uint64_t hash) {
            byShare.put(shareOf(std::uint32_t(hash), shares), SharedUv{std::uint32_t(hash >> 32), std::uint32_t(n)});
          });
      putFrom = found.size();
    };
    ScratchList<OwnUv> own(candidates.ownRoom.data() + room[owner] / 8, room[owner + 1] / 8 - room[owner] / 8);
    RecentUvs recent;
    GatheredBits firstVertices(firstVertexBits);
    GatheredBits listed(candidateBits);
    GatheredBits apart(apartBits);
    Vec2f uvs[4]{};
    std::uint32_t* const firsts = welded.pointVertex.data();
    std::uint32_t* const lasts = classLast.data();
    std::uint32_t* const pointUvs = welded.pointUv.data();
    owners.forEachOwnedCorner(
        unsigned(owner), {&firstVertices, &listed, &apart},
        [&](LONG polygon) {
          input.uvws->prefetch(polygon + uvwsAhead);
          const UVWStruct uvw = input.uvws->get(polygon);
          uvs[0] = weldedUv(uvw.a);
          uvs[1] = weldedUv(uvw.b);
          uvs[2] = weldedUv(uvw.c);
          uvs[3] = weldedUv(uvw.d);
        },
        [&](std::uint32_t c, int k, std::uint32_t positionClass, std::uint32_t point) {
          // The point's first corner, when the point is alone in its class (as nearly every one is).
          std::uint32_t pointFirst = noCorner;
          if (point != noIndex) {
            std::uint32_t& first = firsts[point];
            ZV_CHECK(first == noCorner || (first & ~vertexApart) < c, "a point's first corner comes before the others");
            if (first == noCorner) {
              const bool one = oneVertex(input, point);
              first = c | (one ? 0u : vertexApart);
              if (one) firstVertices.set(c);
            }
            pointFirst = first & ~vertexApart;
          }
          const Vec2f uv = uvs[k];
          std::uint32_t& last = lasts[positionClass];
          std::uint32_t candidate = last & ~answersItsPoint;
          if (last != noIndex && sameValue(found[candidate].uv, uv)) {
            if (last & answersItsPoint) return;
          } else {
            // A point's first corner always brings a pair its class did not have before.
            candidate = recent.echoed(std::uint32_t(found.size()), uv);
            if (candidate == RecentUvs::none) {
              candidate = std::uint32_t(found.size());
              found.push_back(UvCandidate{c, uv});
              listed.set(c);
              if (found.size() - putFrom == valuesHashedTogether) putByShare();
            }
            last = candidate | (c == pointFirst ? answersItsPoint : 0u);
            if (c == pointFirst) {
              // A point's first corner that is no candidate echoes one.
              if (found[candidate].corner != c) pointUvs[point] = found[candidate].corner;
              return;
            }
          }
          apart.set(c);
          own.push_back(OwnUv{c, found[candidate].corner});
        });
    putByShare();
    byShare.close();
    candidates.lists[owner].emplace(std::move(found));
    candidates.byShare[owner].emplace(std::move(byShare));
    candidates.own[owner].emplace(std::move(own));
  });
}

// The first corner of every candidate's uv pair: the candidate's own unless another corner brought the pair first.
// A part takes every so many shares, one after another. The high bits of the hashes of a share's candidates from
// every welding part go in a table that tells whether one repeats (RepeatedKeys): where none does (as in most
// shares), no pair does, and every candidate is the first of its pair. Otherwise the candidates, read from their
// parts' lists, go in a table of pairs with the lowest corner of each pair kept, and are then answered with it.
void weldUvCandidates(unsigned parts, std::size_t shares, ThreadRunner& runner, FoundUvCandidates& found,
                      ZeroedArray<std::uint64_t>& firstUvBits) {
  std::vector<std::size_t> candidatesIn(shares, 0);
  for (unsigned owner = 0; owner < parts; ++owner)
    for (std::size_t share = 0; share < shares; ++share) candidatesIn[share] += found.byShare[owner]->count(share);
  const std::size_t largest = *std::max_element(candidatesIn.begin(), candidatesIn.end());
  const std::size_t all = std::accumulate(candidatesIn.begin(), candidatesIn.end(), std::size_t(0));
  TableRoom<RepeatedKeys> keysRoom(largest, parts);
  TableRoom<SeenKeys> seenRoom(largest, parts);
  TableRoom<FirstOfValue<Vec2f>> room(largest, parts);
  found.firstOf = ZeroedArray<std::uint32_t>::forOverwrite(all);
  runCountingBits(runner, parts, [&](std::size_t part) {
    RepeatedKeys keys = keysRoom.tableFor(part);
    SeenKeys seen = seenRoom.tableFor(part);
    FirstOfValue<Vec2f> table = room.tableFor(part);
    for (std::size_t share = part; share < shares; share += parts) {
      keys.restart(candidatesIn[share]);
      for (unsigned owner = 0; owner < parts; ++owner)
        found.byShare[owner]->forEach(share, [&](const SharedUv& shared) { keys.add(shared.high); });
      if (!keys.repeated(seen)) continue;
      table.restart(candidatesIn[share]);
      auto candidateOf = [&](unsigned owner, const SharedUv& shared) { return (*found.lists[owner])[shared.index]; };
      for (unsigned owner = 0; owner < parts; ++owner)
        found.byShare[owner]->forEach(share, [&](const SharedUv& shared) {
          table.keepLowest(candidateOf(owner, shared).corner, candidateOf(owner, shared).uv, shared.high);
        });
      for (unsigned owner = 0; owner < parts; ++owner)
        found.byShare[owner]->forEach(share, [&](const SharedUv& shared) {
          const UvCandidate candidate = candidateOf(owner, shared);
          const std::uint32_t first = table.keptFor(candidate.uv, shared.high);
          if (first != candidate.corner) {
            found.firstOf[found.candidates.rank(candidate.corner)] = first;
            GatheredBits::clear(firstUvBits, candidate.corner);
          }
        });
    }
  });
}

// Every corner's uv pair numbered and every pair written, once the first corner of every candidate's pair is
// known: the points' pairs, and the vertex of each point whose corners bring one, a piece of points at a time
// (which turns the point's first corner into its vertex's number); the pairs of the corners each part answered on
// their own; and the pairs each part's candidates bring first.
void numberUvs(const FoundUvCandidates& found, unsigned parts, const WeldingInput& input, ThreadRunner& runner,
               WeldedCorners& welded) {
  welded.cornerUv = ZeroedArray<std::uint32_t>::forOverwrite(welded.uvApart.rank(input.cornerCount));
  const std::uint64_t pairCount = welded.firstUvs.rank(input.cornerCount);
  Vec2f* const pairs = input.uvPairsFor(pairCount);
  const std::size_t points = welded.pointVertex.size();
  const std::size_t pieces = piecesOf(points, pointsPerPiece);
  runCountingBits(runner, pieces + 2 * parts, [&](std::size_t item) {
    auto number = [&](std::uint32_t candidate) {
      ZV_CHECK(found.candidates.test(candidate), "a corner is answered by a candidate");
      const std::uint32_t first =
          welded.firstUvs.test(candidate) ? candidate : found.firstOf[found.candidates.rank(candidate)];
      ZV_CHECK(first <= candidate && welded.firstUvs.test(first), "a pair's first corner brings it first");
      return welded.firstUvs.rank(first);
    };
    if (item >= pieces + parts) {
      for (const UvCandidate& candidate : *found.lists[item - pieces - parts]) {
        if (!welded.firstUvs.test(candidate.corner)) continue;
        ZV_CHECK(welded.firstUvs.rank(candidate.corner) < pairCount, "a uv pair's number lies within the pairs");
        pairs[welded.firstUvs.rank(candidate.corner)] = candidate.uv;
      }
    } else if (item >= pieces) {
      for (const OwnUv& own : *found.own[item - pieces])
        welded.cornerUv[welded.uvApart.rank(own.corner)] = number(own.candidate);
    } else {
      for (std::size_t p = item * pointsPerPiece; p < std::min(points, (item + 1) * pointsPerPiece); ++p) {
        std::uint32_t& vertex = welded.pointVertex[p];
        const std::uint32_t first = vertex & ~vertexApart;
        welded.pointUv[p] =
            vertex == noCorner ? noCorner : number(found.candidates.test(first) ? first : welded.pointUv[p]);
        if (vertex & vertexApart) continue;
        ZV_CHECK(welded.firstVertices.test(first), "a point's first corner brings its vertex first");
        vertex = welded.firstVertices.rank(first);
      }
    }
  });
}

}  // namespace

WeldedCorners weldCorners(const WeldingInput& input, PositionClasses positionClasses, unsigned threads,
                          ThreadRunner& runner) {
  ZV_CHECK(input.cornerCount < vertexApart, "corner numbers leave the bit that marks a point's vertices apart free");
  if (input.firsts && input.firsts->taken && !positionClasses.someShared()) return weldByPoint(input, threads, runner);
  // Four parts a thread, twice the classes' count: the rounds' wall waits on the last part, and a thread that joins
  // a round late, or that the system gives less time, then holds the others up by a smaller one.
  const unsigned parts = std::clamp(4 * threads, 1u, maxParts);
  // Most classes of points bring one uv pair.
  const std::size_t uvShares = sharesFor(input.pointCount, parts);
  WeldedCorners welded;
  FoundUvCandidates found;
  auto firstVertexBits = ZeroedArray<std::uint64_t>(input.cornerCount / 64 + 1);
  auto candidateBits = ZeroedArray<std::uint64_t>(input.cornerCount / 64 + 1);
  auto apartBits = ZeroedArray<std::uint64_t>(input.cornerCount / 64 + 1);
  {
    // The classes and their owners go before the weld across parts.
    const PositionClasses classes = std::move(positionClasses);
    StartedPoints started(input, classes);
    const ClassOwners owners(input, classes, parts, runner, started.pieces(),
                             [&](std::size_t piece) { started.fill(piece); });
    welded.pointVertex = std::move(started.pointFirst);
    if (started.chains.load()) {
      welded.vertexOf = ZeroedArray<std::uint32_t>::forOverwrite(input.cornerCount);
      chainVertices(input, owners, parts, runner, welded.vertexOf, firstVertexBits);
    }
    findUvCandidates(input, owners, parts, uvShares, runner, started.classLast, welded, firstVertexBits, candidateBits,
                     apartBits, found);
  }
  // Every candidate brings its pair first until the weld across parts finds one that does not.
  auto firstUvBits = ZeroedArray<std::uint64_t>::forOverwrite(candidateBits.size());
  std::copy(candidateBits.begin(), candidateBits.end(), firstUvBits.begin());
  found.candidates = RankBits(std::move(candidateBits));
  weldUvCandidates(parts, uvShares, runner, found, firstUvBits);
  found.byShare = {};
  found.sharedRoom = {};
  welded.firstUvs = RankBits(std::move(firstUvBits));
  welded.uvApart = RankBits(std::move(apartBits));
  welded.firstVertices = RankBits(std::move(firstVertexBits));
  numberUvs(found, parts, input, runner, welded);
  return welded;
}
