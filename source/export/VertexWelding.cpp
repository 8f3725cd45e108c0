#include "source/export/VertexWelding.h"

#include "utils/KeyedHash.h"
#include "utils/SipHash.h"
#include "utils/LargeArrayAllocator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

// Welding by host point first: every point gets its position class, and the corners of a class are welded by
// the one thread that owns the class, which compares a corner's normal only with the vertices of its own
// position (a class whose chain of vertices grows long moves to a table of its own). That thread also keeps the
// last uv pair its class took; a corner with another one is a uv candidate, and the candidates are welded by uv
// in a second pass, each thread taking the values whose hash falls in its share.

namespace {

constexpr std::uint32_t noIndex = 0xffffffffu;
constexpr unsigned maxThreads = maxRunnerThreads;
// Points whose class one thread owns come in blocks of neighbours.
constexpr unsigned pointsPerOwnerBlock = 1u << 12;
// The vertices one class may chain before it moves to a table of its own.
constexpr unsigned maxChain = 16;
// The first vertex of a class that moved to that table.
constexpr std::uint32_t crowded = 0xfffffffeu;
constexpr std::size_t pointsPerPiece = std::size_t(1) << 16;
constexpr std::size_t polygonsPerPiece = std::size_t(1) << 14;
constexpr std::size_t cornersPerPiece = std::size_t(1) << 16;
// How many look-ups ahead a table's slot is brought into the cache.
constexpr std::ptrdiff_t lookAhead = 8;

// The bits of a float as compared: +0 and -0 are one value (they compare equal), and every NaN is one value,
// so no float breaks a table.
std::uint32_t floatKey(float value) {
  if (value == 0.0f) return 0u;
  if (std::isnan(value)) return 0x7fc00000u;
  return std::bit_cast<std::uint32_t>(value);
}

// The values come from the user's file, so they are hashed under the process's key: no file can choose values
// that all land in one stretch of a table (or in one thread's share) and make every look-up walk them all. Only
// first indices are kept, never the order of a table, so the output does not depend on the key.
std::uint64_t hashOf(const Vec3f& v) {
  const std::uint32_t bits[3] = {floatKey(v.x), floatKey(v.y), floatKey(v.z)};
  return Zorvan::sipHash13(Zorvan::processHashKey(), bits);
}

std::uint64_t hashOf(const Vec2f& uv) {
  const std::uint32_t bits[2] = {floatKey(uv.x), floatKey(uv.y)};
  return Zorvan::sipHash13(Zorvan::processHashKey(), bits);
}

bool sameValue(const Vec3f& a, const Vec3f& b) {
  return floatKey(a.x) == floatKey(b.x) && floatKey(a.y) == floatKey(b.y) && floatKey(a.z) == floatKey(b.z);
}

bool sameValue(const Vec2f& a, const Vec2f& b) {
  return floatKey(a.x) == floatKey(b.x) && floatKey(a.y) == floatKey(b.y);
}

// The share of a hash among so many threads (its high bits scaled to the count, no division).
unsigned shareOf(std::uint64_t hash, unsigned shares) { return unsigned(((hash >> 32) * shares) >> 32); }

std::size_t piecesOf(std::size_t count, std::size_t perPiece) { return (count + perPiece - 1) / perPiece; }

// The first index of every value, as indices come in ascending order: a hash table (open addressing, linear
// probing) of each value with its first index, which grows as values come.
template <class Value>
class FirstOfValue {
 public:
  explicit FirstOfValue(std::size_t expected) {
    std::size_t size = 32;
    while (size < 2 * expected) size *= 2;
    slots_ = ZeroedArray<Slot>(size);
  }

  // The first index that came with the value (whose hash is given) of index i: i itself when it is the first.
  std::uint32_t firstOf(std::uint32_t i, const Value& value, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = std::size_t(hash) & mask;; k = (k + 1) & mask) {
      Slot& slot = slots_[k];
      if (slot.indexAfter == 0) {
        slot = Slot{i + 1, value};
        if (2 * ++used_ > slots_.size()) grow();
        return i;
      }
      if (sameValue(slot.value, value)) return slot.indexAfter - 1;
    }
  }

  // Brings the slot where a value of the hash is looked for into the cache, a few look-ups ahead: the keyed
  // hashes scatter neighbouring values over the table.
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[std::size_t(hash) & (slots_.size() - 1)]); }

 private:
  struct Slot {
    // 0 in an empty slot, otherwise the index + 1.
    std::uint32_t indexAfter;
    Value value;
  };

  void grow() {
    ZeroedArray<Slot> old(2 * slots_.size());
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.indexAfter == 0) continue;
      std::size_t k = std::size_t(hashOf(slot.value)) & mask;
      while (slots_[k].indexAfter != 0) k = (k + 1) & mask;
      slots_[k] = slot;
    }
  }

  ZeroedArray<Slot> slots_;
  std::size_t used_ = 0;
};

LONG pointOf(const PolygonIndices& polygon, int k) {
  const LONG points[4] = {polygon.a, polygon.b, polygon.c, polygon.d};
  return points[k];
}

// A vertex of a crowded class, by its class and the bits of its normal.
struct CrowdedKey {
  std::uint32_t positionClass;
  std::uint32_t normal[3];
  bool operator==(const CrowdedKey&) const = default;
};
struct CrowdedKeyHash {
  std::size_t operator()(const CrowdedKey& key) const {
    const std::uint32_t words[4] = {key.positionClass, key.normal[0], key.normal[1], key.normal[2]};
    return std::size_t(Zorvan::sipHash13(Zorvan::processHashKey(), words));
  }
};

// The vertices of the classes one thread owns, chained per class.
struct VertexChain {
  std::uint32_t corner;
  std::uint32_t next;
  Vec3f normal;
};

// A corner that brings a uv pair its class did not have just before, and the pair.
struct UvCandidate {
  std::uint32_t corner;
  Vec2f uv;
  // The low bits of the pair's hash, all a table's mask keeps.
  std::uint32_t hash;
};

// Per welding thread, its uv candidates by the share of their value, each list in ascending corner order.
using UvCandidates = std::array<std::array<LargeArray<UvCandidate>, maxThreads>, maxThreads>;

// Every corner's vertex (the first corner of equal position and normal) and uv candidate (the last corner of
// its class that brought another uv pair, or itself), with the candidates listed.
void weldByPoint(const WeldingInput& input, unsigned threads, ThreadRunner& runner, WeldedCorners& welded,
                 UvCandidates& candidates) {
  const ZeroedArray<std::uint32_t> classes =
      positionClasses(input.points, input.pointCount, input.unitScale, threads, runner);
  const std::size_t points = input.pointCount;
  LargeArray<std::uint32_t> classFirst(points, noIndex);
  LargeArray<std::uint32_t> classLastUv(points, noIndex);
  ZeroedArray<Vec2f> classLastUvValue(points);
  std::vector<std::uint8_t> ownerOfBlock(points / pointsPerOwnerBlock + 1);
  for (std::size_t block = 0; block < ownerOfBlock.size(); ++block) ownerOfBlock[block] = std::uint8_t(block % threads);
  auto ownerOf = [&](std::uint32_t positionClass) { return ownerOfBlock[positionClass / pointsPerOwnerBlock]; };
  // Every corner's entries are written by the thread that owns the class of its point.
  welded.vertexOf = ZeroedArray<std::uint32_t>::forOverwrite(input.cornerCount);
  welded.uvOf = ZeroedArray<std::uint32_t>::forOverwrite(input.cornerCount);
  // Which threads own a corner of each listed polygon (a bit each), and whether it is a triangle, so that a
  // thread passes over the polygons of others cheaply.
  constexpr std::uint16_t triangleBit = 0x100;
  auto polygonOwners = ZeroedArray<std::uint16_t>::forOverwrite(input.listedCount);
  runner.run(piecesOf(input.listedCount, polygonsPerPiece), [&](std::size_t piece) {
    const std::size_t end = std::min(input.listedCount, (piece + 1) * polygonsPerPiece);
    for (std::size_t e = piece * polygonsPerPiece; e < end; ++e) {
      const PolygonIndices& polygon = input.polygons[input.listed[e]];
      const bool isTriangle = polygon.IsTriangle();
      std::uint16_t owners = isTriangle ? triangleBit : 0;
      for (int k = 0; k < (isTriangle ? 3 : 4); ++k)
        owners |= std::uint16_t(1u << ownerOf(classes[std::size_t(pointOf(polygon, k))]));
      polygonOwners[e] = owners;
    }
  });
  runner.run(threads, [&](std::size_t share) {
    LargeArray<VertexChain> chains;
    chains.reserve(points / threads + 64);
    std::array<LargeArray<UvCandidate>, maxThreads>& ownCandidates = candidates[share];
    for (LargeArray<UvCandidate>& list : ownCandidates) list.reserve(points / threads / threads + 64);
    std::unordered_map<CrowdedKey, std::uint32_t, CrowdedKeyHash> crowdedVertices;
    auto crowdedVertex = [&](std::uint32_t positionClass, const Vec3f& normal, std::uint32_t corner) {
      const CrowdedKey key{positionClass, {floatKey(normal.x), floatKey(normal.y), floatKey(normal.z)}};
      return crowdedVertices.emplace(key, corner).first->second;
    };
    auto weldVertex = [&](std::uint32_t c, const Vec3f& normal, std::uint32_t positionClass) {
      std::uint32_t& first = classFirst[positionClass];
      if (first == crowded) {
        welded.vertexOf[c] = crowdedVertex(positionClass, normal, c);
        return;
      }
      unsigned length = 0;
      for (std::uint32_t v = first; v != noIndex; v = chains[v].next, ++length)
        if (!input.withNormals || sameValue(chains[v].normal, normal)) {
          welded.vertexOf[c] = chains[v].corner;
          return;
        }
      if (length == maxChain) {
        for (std::uint32_t v = first; v != noIndex; v = chains[v].next)
          crowdedVertex(positionClass, chains[v].normal, chains[v].corner);
        first = crowded;
        welded.vertexOf[c] = crowdedVertex(positionClass, normal, c);
        return;
      }
      chains.push_back(VertexChain{c, first, normal});
      first = std::uint32_t(chains.size() - 1);
      welded.vertexOf[c] = c;
    };
    auto weldUv = [&](std::uint32_t c, const Vec2f& uv, std::uint32_t positionClass) {
      std::uint32_t& last = classLastUv[positionClass];
      if (last != noIndex && sameValue(classLastUvValue[positionClass], uv)) {
        welded.uvOf[c] = last;
        return;
      }
      welded.uvOf[c] = c;
      const std::uint64_t hash = hashOf(uv);
      ownCandidates[shareOf(hash, threads)].push_back(UvCandidate{c, uv, std::uint32_t(hash)});
      last = c;
      classLastUvValue[positionClass] = uv;
    };
    CornerValues values{};
    std::uint32_t c = 0;
    for (std::size_t e = 0; e < input.listedCount; c += polygonOwners[e] & triangleBit ? 3 : 4, ++e) {
      if (!(polygonOwners[e] >> share & 1u)) continue;
      const LONG polygon = input.listed[e];
      const PolygonIndices& indices = input.polygons[polygon];
      input.valuesOf(polygon, values);
      for (int k = 0; k < (polygonOwners[e] & triangleBit ? 3 : 4); ++k) {
        const std::uint32_t positionClass = classes[std::size_t(pointOf(indices, k))];
        if (ownerOf(positionClass) != share) continue;
        weldVertex(c + std::uint32_t(k), values.normals[k], positionClass);
        weldUv(c + std::uint32_t(k), values.uvs[k], positionClass);
      }
    }
  });
}

// The first corner of every candidate's uv pair, in place of the candidate in its entry. Each thread takes the
// candidates of one share from every welding thread's list, merged in ascending corner order.
void weldUvCandidates(const UvCandidates& candidates, unsigned threads, ThreadRunner& runner,
                      ZeroedArray<std::uint32_t>& uvOf) {
  runner.run(threads, [&](std::size_t share) {
    std::array<const UvCandidate*, maxThreads> next{};
    std::array<const UvCandidate*, maxThreads> end{};
    std::size_t expected = 0;
    for (unsigned owner = 0; owner < threads; ++owner) {
      const LargeArray<UvCandidate>& list = candidates[owner][share];
      next[owner] = list.data();
      end[owner] = list.data() + list.size();
      expected += list.size();
    }
    FirstOfValue<Vec2f> table(expected);
    for (;;) {
      unsigned lowest = threads;
      for (unsigned owner = 0; owner < threads; ++owner)
        if (next[owner] != end[owner] && (lowest == threads || next[owner]->corner < next[lowest]->corner))
          lowest = owner;
      if (lowest == threads) break;
      if (end[lowest] - next[lowest] > lookAhead) table.prefetch(next[lowest][lookAhead].hash);
      const UvCandidate& candidate = *next[lowest]++;
      uvOf[candidate.corner] = table.firstOf(candidate.corner, candidate.uv, candidate.hash);
    }
  });
}

// Every corner's entry from its candidate to the first corner of its uv pair. A candidate's entry names that
// corner already, and is only read here.
void followUvCandidates(ThreadRunner& runner, ZeroedArray<std::uint32_t>& uvOf) {
  runner.run(piecesOf(uvOf.size(), cornersPerPiece), [&](std::size_t piece) {
    const std::size_t end = std::min(uvOf.size(), (piece + 1) * cornersPerPiece);
    for (std::size_t c = piece * cornersPerPiece; c < end; ++c) {
      const std::uint32_t candidate = uvOf[c];
      const std::uint32_t first = uvOf[candidate];
      if (first != candidate) uvOf[c] = first;
    }
  });
}

}  // namespace

ZeroedArray<std::uint32_t> positionClasses(const Vector* points, std::size_t pointCount, Real unitScale,
                                           unsigned threads, ThreadRunner& runner) {
  auto classes = ZeroedArray<std::uint32_t>::forOverwrite(pointCount);
  auto position = [&](std::size_t i) { return rendererPosition(points[i], unitScale); };
  // The hash of every point first, so that each thread sizes its table from the count of its share. Each
  // thread keeps a table of its share's points alone, so no two write the same entry.
  auto hashes = ZeroedArray<std::uint64_t>::forOverwrite(pointCount);
  const std::size_t pieces = piecesOf(pointCount, pointsPerPiece);
  std::vector<std::array<std::uint32_t, maxThreads>> pointsOfShare(pieces);
  runner.run(pieces, [&](std::size_t piece) {
    const std::size_t end = std::min(pointCount, (piece + 1) * pointsPerPiece);
    for (std::size_t i = piece * pointsPerPiece; i < end; ++i) {
      hashes[i] = hashOf(position(i));
      ++pointsOfShare[piece][shareOf(hashes[i], threads)];
    }
  });
  runner.run(threads, [&](std::size_t share) {
    std::size_t expected = 0;
    for (const auto& counts : pointsOfShare) expected += counts[share];
    FirstOfValue<Vec3f> table(expected);
    const std::size_t ahead = lookAhead * threads;
    for (std::uint32_t i = 0; i < pointCount; ++i) {
      if (i + ahead < pointCount && shareOf(hashes[i + ahead], threads) == share) table.prefetch(hashes[i + ahead]);
      if (shareOf(hashes[i], threads) == share) classes[i] = table.firstOf(i, position(i), hashes[i]);
    }
  });
  return classes;
}

WeldedCorners weldCorners(const WeldingInput& input, unsigned threads, ThreadRunner& runner) {
  WeldedCorners welded;
  UvCandidates candidates;
  weldByPoint(input, threads, runner, welded, candidates);
  weldUvCandidates(candidates, threads, runner, welded.uvOf);
  candidates = {};
  followUvCandidates(runner, welded.uvOf);
  return welded;
}
