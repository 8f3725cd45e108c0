#include "source/export/mesh/VertexWelding.h"

#include "utils/hashing/KeyedHash.h"
#include "utils/math/SameBits.h"
#include "utils/memory/LargeArrayAllocator.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/errors/Check.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// Welding by host point first: every point gets its position class, and the corners of a class are welded by
// the one part of the work that owns the class, which compares a corner's normal only with the vertices of its
// own position (a class whose chain of vertices grows long moves to a table of its own); that pass runs only when
// some class may have more than one vertex. In a pass of its own, after the vertices' chains are gone (so that the
// two passes' lists take turns in one stretch of memory), that part keeps the last uv pair its class took; a
// corner with another one is a uv candidate, and the candidates are welded by uv in a last pass. A class of one
// point whose corners all bring one normal is one vertex, which its corners take in the uv pass, without their
// normals or a chain. Positions and uv pairs are looked up in shares by their hash,
// each share's table small enough to stay in a core's cache, and a part takes one share after another.
//
// Each part is taken whole by one thread, and there are about twice as many parts as threads: a thread the system
// gives less time than the others (two of them sharing one processor for a while) then holds the others up by one
// small part, not by its whole share of the work.

namespace {

constexpr std::uint32_t noIndex = 0xffffffffu;
// The parts a polygon's owner bits can name (one of its 16 bits tells triangles).
constexpr unsigned maxParts = 15;
// Points whose class one part owns come in blocks of neighbours.
constexpr unsigned pointsPerOwnerBlock = 1u << 14;
// The vertices one class may chain before it moves to a table of its own.
constexpr unsigned maxChain = 16;
// The first vertex of a class that moved to that table.
constexpr std::uint32_t crowded = 0xfffffffeu;
constexpr std::size_t pointsPerPiece = std::size_t(1) << 16;
constexpr std::size_t polygonsPerPiece = std::size_t(1) << 14;
// How many look-ups ahead a table's slot is brought into the cache.
constexpr std::ptrdiff_t lookAhead = 16;

// The bits of a float as compared: +0 and -0 are one value (they compare equal), and every NaN is one value,
// so no float breaks a table.
std::uint32_t floatKey(float value) {
  if (value == 0.0f) return 0u;
  if (std::isnan(value)) return 0x7fc00000u;
  return std::bit_cast<std::uint32_t>(value);
}

// The values come from the user's file, so they are hashed under the process's key: no file can choose values
// that all land in one stretch of a table (or in one thread's share) and make every look-up walk them all. Only
// first indices are kept, never the order of a table, so the output does not depend on the key. Values are hashed
// so many at a time, from their keys: the words of their floats as compared.
constexpr std::size_t valuesHashedTogether = 64;

void keyOf(const Vec3f& v, std::uint32_t (&key)[3]) {
  key[0] = floatKey(v.x);
  key[1] = floatKey(v.y);
  key[2] = floatKey(v.z);
}

void keyOf(const Vec2f& uv, std::uint32_t (&key)[2]) {
  key[0] = floatKey(uv.x);
  key[1] = floatKey(uv.y);
}

// Calls keyOf(i, key) for every index from begin to end, then use(i, hash) with the hash of the key it filled,
// the keys hashed so many at a time.
template <std::size_t Words, class KeyOf, class Use>
void hashTogether(std::size_t begin, std::size_t end, const KeyOf& keyOf, const Use& use) {
  for (std::size_t first = begin; first < end; first += valuesHashedTogether) {
    const std::size_t count = std::min(valuesHashedTogether, end - first);
    std::uint32_t keys[valuesHashedTogether][Words];
    std::uint64_t hashes[valuesHashedTogether];
    for (std::size_t n = 0; n < count; ++n) keyOf(first + n, keys[n]);
    Zorvan::wordHashes(keys, count, hashes);
    for (std::size_t n = 0; n < count; ++n) use(first + n, hashes[n]);
  }
}

// Whether two floats have one key: they compare equal, or both are NaN.
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Whether two values have one key: the same bits at once (then they have one key, and a value met again nearly
// always has them), else float by float. The welding passes ask this at
// nearly every corner, and the compiler left it a call there unless told to inline it.
[[gnu::always_inline]] inline bool sameValue(const Vec3f& a, const Vec3f& b) {
  return sameBits(a, b) || (sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.z, b.z));
}

[[gnu::always_inline]] inline bool sameValue(const Vec2f& a, const Vec2f& b) {
  return sameBits(a, b) || (sameFloat(a.x, b.x) && sameFloat(a.y, b.y));
}

// The share of a value among so many by the low 32 bits of its hash, which the value keeps: the high ones of these
// scaled to the count (no division). The shares times their tables' slots stay below 2^32, so the low bits that
// pick a slot in a share's table spread evenly in each share.
std::size_t shareOf(std::uint32_t hash, std::size_t shares) {
  return std::size_t((std::uint64_t(hash) * shares) >> 32);
}

std::size_t piecesOf(std::size_t count, std::size_t perPiece) { return (count + perPiece - 1) / perPiece; }

// The parts of the work of so many threads.
unsigned partsFor(unsigned threads) { return std::clamp(2 * threads, 1u, maxParts); }

// A list of plain records that only grows, on storage nobody clears first: only what was pushed is ever read. It
// starts in room lent to it (the welding parts' lists share one block, sized from what each part owns, so that
// an export asks for the same few blocks each time); a list that outgrows its room moves to a block of its own
// with twice the room.
template <class T>
class ScratchList {
 public:
  ScratchList(T* room, std::size_t capacity) : data_(room), capacity_(capacity) {}

  void push_back(const T& value) {
    if (size_ == capacity_) {
      auto larger = ZeroedArray<T>::forOverwrite(std::max<std::size_t>(2 * capacity_, 16));
      std::copy(data_, data_ + size_, larger.begin());
      own_.swap(larger);
      data_ = own_.data();
      capacity_ = own_.size();
    }
    data_[size_++] = value;
  }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) {
    ZV_CHECK(i < size_, "a scratch list's entry is read only once pushed");
    return data_[i];
  }
  const T& operator[](std::size_t i) const {
    ZV_CHECK(i < size_, "a scratch list's entry is read only once pushed");
    return data_[i];
  }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

 private:
  ZeroedArray<T> own_;
  T* data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// The slots of a table for so many values: a power of two, at most half of them taken.
std::size_t tableSlotsFor(std::size_t values) {
  std::size_t size = 32;
  while (size < 2 * values) size *= 2;
  return size;
}

// A table of open addressing with linear probing over slots lent to it (TableRoom): a table serves one share of
// the values after another (restart, with the count of the share, which it never holds more than, so it is at most
// half full), so that it stays in a core's cache and is cleared there. An empty slot is all zero bytes.
template <class SlotType>
class ShareTable {
 public:
  using Slot = SlotType;

  static std::size_t slotsFor(std::size_t values) { return tableSlotsFor(values); }

  explicit ShareTable(Slot* room) : slots_(room) {}

  // Empties the table for the values of the next share, whose slots its room has. The slots are cleared as bytes,
  // in wide stores: a fill slot by slot stores a uv pair's twelve-byte slot in two, a fifth of the uv weld's time.
  void restart(std::size_t values) {
    static_assert(std::is_trivially_copyable_v<Slot>);
    const std::size_t size = slotsFor(values);
    mask_ = size - 1;
    std::memset(static_cast<void*>(slots_), 0, size * sizeof(Slot));
  }

  // Brings the slot where a value of the hash is looked for into the cache, a few look-ups ahead: the keyed
  // hashes scatter neighbouring values over the table.
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[std::size_t(hash) & mask_]); }

 protected:
  Slot* const slots_;
  std::size_t mask_ = 0;
};

template <class Value>
struct IndexOfValue {
  // 0 in an empty slot, otherwise the index + 1.
  std::uint32_t indexAfter;
  Value value;
};

// The first index of every value: a share table of each value with its first index. Either the indices come in
// ascending order (firstOf answers each at once), or in any order, all kept first (keepLowest) and then asked for
// (keptFor).
template <class Value>
class FirstOfValue : public ShareTable<IndexOfValue<Value>> {
  using ShareTable<IndexOfValue<Value>>::slots_;
  using ShareTable<IndexOfValue<Value>>::mask_;

 public:
  using Slot = IndexOfValue<Value>;
  using ShareTable<Slot>::ShareTable;

  // The first index that came with the value (whose hash is given) of index i: i itself when it is the first.
  std::uint32_t firstOf(std::uint32_t i, const Value& value, std::uint64_t hash) {
    for (std::size_t k = std::size_t(hash) & mask_;; k = (k + 1) & mask_) {
      Slot& slot = slots_[k];
      if (slot.indexAfter == 0) {
        slot = Slot{i + 1, value};
        return i;
      }
      if (sameValue(slot.value, value)) return slot.indexAfter - 1;
    }
  }

  // Keeps i as the index of the value (whose hash is given) when it is lower than the one kept, or the first;
  // true when the value was in the table already.
  bool keepLowest(std::uint32_t i, const Value& value, std::uint64_t hash) {
    for (std::size_t k = std::size_t(hash) & mask_;; k = (k + 1) & mask_) {
      Slot& slot = slots_[k];
      if (slot.indexAfter == 0) {
        slot = Slot{i + 1, value};
        return false;
      }
      if (sameValue(slot.value, value)) {
        slot.indexAfter = std::min(slot.indexAfter, i + 1);
        return true;
      }
    }
  }

  // The index kept for a value that is in the table.
  std::uint32_t keptFor(const Value& value, std::uint64_t hash) const {
    for (std::size_t k = std::size_t(hash) & mask_;; k = (k + 1) & mask_) {
      ZV_CHECK(k != ((std::size_t(hash) - 1) & mask_), "a value asked for was kept in the table");
      if (sameValue(slots_[k].value, value) && slots_[k].indexAfter != 0) return slots_[k].indexAfter - 1;
    }
  }
};

// The first point of every position, for the points of one share after another, as FirstOfValue does for its
// values; a slot holds the point and the low bits of its position's hash, not the position. Only a point whose bits
// match is compared by position, read from the points then: a slot takes half the room (the table stays nearer the
// core), and a look-up reads no point but the rare one it compares with.
struct PointOfPosition {
  // 0 in an empty slot, otherwise the point + 1.
  std::uint32_t pointAfter;
  std::uint32_t hash;
};

class FirstPointOfPosition : public ShareTable<PointOfPosition> {
 public:
  using ShareTable::ShareTable;

  // The first point that came with the position of point i (whose hash bits are given): i itself when it is the
  // first. same(j) tells whether point j is at point i's position.
  template <class Same>
  std::uint32_t firstOf(std::uint32_t i, std::uint32_t hash, const Same& same) {
    for (std::size_t k = hash & mask_;; k = (k + 1) & mask_) {
      Slot& slot = slots_[k];
      if (slot.pointAfter == 0) {
        slot = Slot{i + 1, hash};
        return i;
      }
      if (slot.hash == hash && same(slot.pointAfter - 1)) return slot.pointAfter - 1;
    }
  }
};

// Sets the bits of corners in words shared by the welding parts, for a part that visits its corners in ascending
// order: the bits of one word are gathered and set together, since other parts may set others of the same word.
class CornerBits {
 public:
  explicit CornerBits(ZeroedArray<std::uint64_t>& words) : words_(words.data()) {}
  CornerBits(const CornerBits&) = delete;
  CornerBits& operator=(const CornerBits&) = delete;
  ~CornerBits() { flush(); }

  void set(std::uint32_t corner) {
    ZV_CHECK(corner / 64 >= word_, "a part sets its corners' bits in ascending order");
    if (corner / 64 != word_) {
      flush();
      word_ = corner / 64;
    }
    gathered_ |= std::uint64_t(1) << (corner % 64);
  }

  // Clears one corner's bit at once (a rare change, after the parts that set bits are done).
  static void clear(ZeroedArray<std::uint64_t>& words, std::uint32_t corner) {
    std::atomic_ref<std::uint64_t>(words[corner / 64])
        .fetch_and(~(std::uint64_t(1) << (corner % 64)), std::memory_order_relaxed);
  }

 private:
  void flush() {
    if (gathered_ != 0) std::atomic_ref<std::uint64_t>(words_[word_]).fetch_or(gathered_, std::memory_order_relaxed);
    gathered_ = 0;
  }

  std::uint64_t* const words_;
  std::size_t word_ = 0;
  std::uint64_t gathered_ = 0;
};

// The welding parts' tables in one block: each part's room has the slots for the largest share.
template <class Table>
class TableRoom {
 public:
  TableRoom(std::size_t largestShare, unsigned parts)
      : slots_(Table::slotsFor(largestShare)), block_(Slots::forOverwrite(slots_ * parts)) {}
  Table tableFor(std::size_t part) { return Table(block_.data() + part * slots_); }
  // The room's pages given back to the system (ZeroedArray::releasePages), once no table is in use.
  void releasePages() noexcept { block_.releasePages(); }

 private:
  using Slots = ZeroedArray<typename Table::Slot>;
  const std::size_t slots_;
  Slots block_;
};

// Values are welded in shares by their hash, each share's table small enough to stay in a core's cache: at least
// one share a part.
std::size_t sharesFor(std::size_t values, unsigned parts) {
  constexpr std::size_t valuesPerShare = std::size_t(1) << 13;
  constexpr std::size_t mostShares = std::size_t(1) << 12;
  return std::clamp<std::size_t>(values / valuesPerShare, parts, std::max<std::size_t>(parts, mostShares));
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
    return std::size_t(Zorvan::wordHash(words));
  }
};

// The vertices of the classes one part owns, chained per class.
struct VertexChain {
  std::uint32_t corner;
  std::uint32_t next;
  Vec3f normal;
};

std::size_t shareOf(const UvCandidate& candidate, std::size_t shares) { return shareOf(candidate.hash, shares); }

}  // namespace

// The uv candidates each welding part found, in lists that start in one block, each part's room sized from
// the classes it owns.
struct FoundUvCandidates {
  ZeroedArray<UvCandidate> room;
  std::array<std::optional<ScratchList<UvCandidate>>, maxParts> lists;
};

UvCandidateLists::UvCandidateLists() = default;
UvCandidateLists::UvCandidateLists(std::unique_ptr<FoundUvCandidates> found) : found_(std::move(found)) {}
UvCandidateLists::~UvCandidateLists() = default;
UvCandidateLists::UvCandidateLists(UvCandidateLists&&) noexcept = default;
UvCandidateLists& UvCandidateLists::operator=(UvCandidateLists&&) noexcept = default;

std::vector<std::span<const UvCandidate>> UvCandidateLists::lists() const {
  std::vector<std::span<const UvCandidate>> lists;
  if (found_)
    for (const std::optional<ScratchList<UvCandidate>>& list : found_->lists)
      if (list) lists.emplace_back(list->begin(), list->size());
  return lists;
}

namespace {

// The uv candidates of every welding part, by the share of their value: owner's candidates of share s lie from
// start[owner][s] to start[owner][s + 1] in one list.
struct UvCandidates {
  ZeroedArray<UvCandidate> list;
  std::array<std::vector<std::size_t>, maxParts> start;
};

// Each welding part's candidates as found, hashed and put in order of share, the parts' one after another.
void listByShare(FoundUvCandidates& found, unsigned parts, std::size_t shares, ThreadRunner& runner,
                 UvCandidates& candidates) {
  std::array<std::size_t, maxParts + 1> base{};
  for (unsigned owner = 0; owner < parts; ++owner) base[owner + 1] = base[owner] + found.lists[owner]->size();
  candidates.list = ZeroedArray<UvCandidate>::forOverwrite(base[parts]);
  runner.run(parts, [&](std::size_t owner) {
    ScratchList<UvCandidate>& list = *found.lists[owner];
    std::vector<std::size_t>& start = candidates.start[owner];
    start.assign(shares + 1, 0);
    hashTogether<2>(
        0, list.size(), [&](std::size_t n, std::uint32_t(&key)[2]) { keyOf(list[n].uv, key); },
        [&](std::size_t n, std::uint64_t hash) {
          list[n].hash = std::uint32_t(hash);
          ++start[shareOf(list[n], shares) + 1];
        });
    start[0] = base[owner];
    for (std::size_t share = 0; share < shares; ++share) start[share + 1] += start[share];
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (const UvCandidate& candidate : list) candidates.list[next[shareOf(candidate, shares)]++] = candidate;
  });
}

// Which welding part owns the class of each point (classes come in blocks of neighbours, dealt out in turn),
// and which parts own a corner of each listed polygon (a bit each), with whether it is a triangle, and of each
// run of polygons, so that a part passes over the polygons of others cheaply.
class ClassOwners {
 public:
  ClassOwners(const WeldingInput& input, const PositionClasses& classes, unsigned parts, ThreadRunner& runner)
      : input_(input),
        classes_(classes),
        parts_(parts),
        ownerOfBlock_(input.pointCount / pointsPerOwnerBlock + 1),
        runs_(piecesOf(input.listedCount, polygonsPerRun)) {
    for (std::size_t block = 0; block < ownerOfBlock_.size(); ++block)
      ownerOfBlock_[block] = std::uint8_t(block % parts);
    polygonOwners_ = ZeroedArray<std::uint16_t>::forOverwrite(input.listedCount);
    static_assert(polygonsPerPiece % polygonsPerRun == 0);
    runner.run(piecesOf(input.listedCount, polygonsPerPiece), [&](std::size_t piece) {
      const std::size_t end = std::min(input.listedCount, (piece + 1) * polygonsPerPiece);
      for (std::size_t first = piece * polygonsPerPiece; first < end; first += polygonsPerRun) {
        std::uint16_t runOwners = 0;
        std::uint32_t runCorners = 0;
        for (std::size_t e = first; e < std::min(end, first + polygonsPerRun); ++e) {
          const CPolygon& polygon = input.polygons[input.listed[e]];
          const bool isTriangle = polygon.IsTriangle();
          auto ownerBit = [&](LONG point) { return 1u << ownerOf(classes.of(std::uint32_t(point))); };
          // All four points at once, with no loop: a triangle's fourth point is its third.
          const std::uint16_t owners = std::uint16_t((isTriangle ? triangleBit : 0u) | ownerBit(polygon.a) |
                                                     ownerBit(polygon.b) | ownerBit(polygon.c) | ownerBit(polygon.d));
          polygonOwners_[e] = owners;
          runOwners |= owners;
          runCorners += isTriangle ? 3 : 4;
        }
        // The run's corners for now, its first corner below.
        runs_[first / polygonsPerRun] = Run{runOwners, runCorners};
      }
    });
    std::uint32_t corner = 0;
    for (Run& run : runs_) corner += std::exchange(run.firstCorner, corner);
  }

  unsigned ownerOf(std::uint32_t positionClass) const { return ownerOfBlock_[positionClass / pointsPerOwnerBlock]; }
  // Where each part's room for one record a class it owns, and an eighth more, starts in a block shared by all
  // parts (the last entry is the block's size): a class usually has one vertex and one uv candidate.
  std::array<std::size_t, maxParts + 1> roomStarts() const {
    const std::size_t points = input_.pointCount;
    std::array<std::size_t, maxParts + 1> room{};
    for (unsigned owner = 0; owner < parts_; ++owner) {
      std::size_t owned = 0;
      for (std::size_t block = owner; block < ownerOfBlock_.size(); block += parts_)
        owned += std::min<std::size_t>(pointsPerOwnerBlock, points - std::min(points, block * pointsPerOwnerBlock));
      room[owner + 1] = room[owner] + owned + owned / 8 + 64;
    }
    return room;
  }

  // For every listed polygon with a corner the owner owns, in order: fetch(polygon), then visit(c, k,
  // positionClass, point) for each such corner k, c numbering the corners of all listed polygons, point being the
  // corner's point when it is alone in its class, else noIndex.
  template <class Fetch, class Visit>
  void forEachOwnedCorner(unsigned owner, Fetch&& fetch, Visit&& visit) const {
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      if (!(runs_[r].owners >> owner & 1u)) continue;
      std::uint32_t c = runs_[r].firstCorner;
      const std::size_t end = std::min(input_.listedCount, (r + 1) * polygonsPerRun);
      for (std::size_t e = r * polygonsPerRun; e < end; c += polygonOwners_[e] & triangleBit ? 3 : 4, ++e) {
        if (!(polygonOwners_[e] >> owner & 1u)) continue;
        const LONG polygon = input_.listed[e];
        const CPolygon& indices = input_.polygons[polygon];
        const std::uint32_t points[4] = {std::uint32_t(indices.a), std::uint32_t(indices.b), std::uint32_t(indices.c),
                                         std::uint32_t(indices.d)};
        fetch(polygon);
        for (int k = 0; k < (polygonOwners_[e] & triangleBit ? 3 : 4); ++k) {
          const std::uint32_t point = points[k];
          ZV_CHECK(point < input_.pointCount, "a listed polygon names points of the object");
          const bool alone = classes_.alone(point);
          const std::uint32_t positionClass = alone ? point : classes_.of(point);
          if (ownerOf(positionClass) == owner) visit(c + std::uint32_t(k), k, positionClass, alone ? point : noIndex);
        }
      }
    }
  }

 private:
  static constexpr std::uint16_t triangleBit = 0x8000;
  static constexpr std::size_t polygonsPerRun = 64;

  // The parts that own a corner of a run's polygons, and the run's first corner.
  struct Run {
    std::uint16_t owners;
    std::uint32_t firstCorner;
  };

  const WeldingInput& input_;
  const PositionClasses& classes_;
  const unsigned parts_;
  std::vector<std::uint8_t> ownerOfBlock_;
  ZeroedArray<std::uint16_t> polygonOwners_;
  std::vector<Run> runs_;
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

// Every point's first corner and every class's last uv candidate start as none, set in pieces on the runner's
// threads. Returns whether some class may have more than one vertex: a point shares its position with another, or
// (told by the same round) a corner of a point may bring another normal than its others.
bool startPoints(const WeldingInput& input, const PositionClasses& classes, ThreadRunner& runner,
                 ZeroedArray<std::uint32_t>& pointFirst, ZeroedArray<std::uint32_t>& classLast) {
  const std::size_t count = input.pointCount;
  pointFirst = ZeroedArray<std::uint32_t>::forOverwrite(count);
  classLast = ZeroedArray<std::uint32_t>::forOverwrite(count);
  std::atomic<bool> someClassChains{classes.someShared() || (input.withNormals && !input.normalsApart)};
  static_assert(pointsPerPiece % 64 == 0);
  runner.run(piecesOf(count, pointsPerPiece), [&](std::size_t piece) {
    const std::size_t begin = piece * pointsPerPiece, end = std::min(count, begin + pointsPerPiece);
    std::fill(pointFirst.begin() + begin, pointFirst.begin() + end, noCorner);
    std::fill(classLast.begin() + begin, classLast.begin() + end, noIndex);
    bool chains = false;
    if (input.withNormals && input.normalsApart)
      for (std::size_t w = begin / 64; w < (end + 63) / 64; ++w) chains |= input.normalsApart[w] != 0;
    if (chains) someClassChains.store(true, std::memory_order_relaxed);
  });
  return someClassChains.load();
}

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
    CornerBits firstVertices(firstVertexBits);
    std::unordered_map<CrowdedKey, std::uint32_t, CrowdedKeyHash> crowdedVertices;
    auto crowdedVertex = [&](std::uint32_t positionClass, const Vec3f& normal, std::uint32_t corner) {
      const CrowdedKey key{positionClass, {floatKey(normal.x), floatKey(normal.y), floatKey(normal.z)}};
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
        unsigned(owner),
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

// Every corner's uv candidate: the last corner of its class that brought another uv pair than the one before, or
// itself; the candidates listed as found. A corner of a point alone in its class takes it in its entry only when
// it is not the point's first corner, and its bit in ownUvBits says so. In the same pass, every such point's first
// corner, which is the vertex of all its corners when they bring one. classLast keeps each class's last
// candidate by its place in the owner's list.
void findUvCandidates(const WeldingInput& input, const ClassOwners& owners, unsigned parts, ThreadRunner& runner,
                      ZeroedArray<std::uint32_t>& classLast, WeldedCorners& welded, FoundUvCandidates& candidates) {
  welded.uvOf = ZeroedArray<std::uint32_t>::forOverwrite(input.cornerCount);
  welded.ownUvBits = ZeroedArray<std::uint64_t>(input.cornerCount / 64 + 1);
  const std::array<std::size_t, maxParts + 1> room = owners.roomStarts();
  candidates.room = ZeroedArray<UvCandidate>::forOverwrite(room[parts]);
  runner.run(parts, [&](std::size_t owner) {
    // Filled where no other part writes (the lists' records lie side by side), then handed over.
    ScratchList<UvCandidate> found(candidates.room.data() + room[owner], room[owner + 1] - room[owner]);
    CornerBits firstVertices(welded.firstVertexBits);
    CornerBits firstUvs(welded.firstUvBits);
    CornerBits ownUvs(welded.ownUvBits);
    Vec2f uvs[4]{};
    std::uint32_t* const firsts = welded.pointFirst.data();
    std::uint32_t* const lasts = classLast.data();
    std::uint32_t* const uvEntries = welded.uvOf.data();
    owners.forEachOwnedCorner(
        unsigned(owner),
        [&](LONG polygon) {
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
          if (last != noIndex) {
            const UvCandidate& candidate = found[last];
            if (sameValue(candidate.uv, uv)) {
              if (candidate.corner != pointFirst) {
                uvEntries[c] = candidate.corner;
                if (point != noIndex) ownUvs.set(c);
              }
              return;
            }
          }
          // A point's first corner always brings a pair its class did not have before.
          uvEntries[c] = c;
          if (c != pointFirst && point != noIndex) ownUvs.set(c);
          firstUvs.set(c);
          last = std::uint32_t(found.size());
          found.push_back(UvCandidate{c, uv, 0});
        });
    candidates.lists[owner].emplace(std::move(found));
  });
}

// The first corner of every candidate's uv pair, in place of the candidate in its entry. A part takes every so
// many shares, one after another, with one table: the candidates of a share from every welding part's list go
// in with the lowest corner of each pair kept, and are then answered with it.
void weldUvCandidates(const UvCandidates& candidates, unsigned parts, std::size_t shares, ThreadRunner& runner,
                      ZeroedArray<std::uint32_t>& uvOf, ZeroedArray<std::uint64_t>& firstUvBits) {
  auto candidatesIn = [&](std::size_t share) {
    std::size_t count = 0;
    for (unsigned owner = 0; owner < parts; ++owner)
      count += candidates.start[owner][share + 1] - candidates.start[owner][share];
    return count;
  };
  std::size_t largest = 0;
  for (std::size_t share = 0; share < shares; ++share) largest = std::max(largest, candidatesIn(share));
  TableRoom<FirstOfValue<Vec2f>> room(largest, parts);
  runner.run(parts, [&](std::size_t part) {
    FirstOfValue<Vec2f> table = room.tableFor(part);
    for (std::size_t share = part; share < shares; share += parts) {
      table.restart(candidatesIn(share));
      bool met = false;
      for (unsigned owner = 0; owner < parts; ++owner)
        for (std::size_t n = candidates.start[owner][share]; n < candidates.start[owner][share + 1]; ++n) {
          const UvCandidate& candidate = candidates.list[n];
          met |= table.keepLowest(candidate.corner, candidate.uv, candidate.hash);
        }
      // A share whose pairs each came once (as most do) keeps every candidate as the first of its pair.
      if (!met) continue;
      for (unsigned owner = 0; owner < parts; ++owner)
        for (std::size_t n = candidates.start[owner][share]; n < candidates.start[owner][share + 1]; ++n) {
          const UvCandidate& candidate = candidates.list[n];
          // A candidate's entry names itself already: only one that another corner brought first changes.
          const std::uint32_t first = table.keptFor(candidate.uv, candidate.hash);
          if (first != candidate.corner) {
            uvOf[candidate.corner] = first;
            CornerBits::clear(firstUvBits, candidate.corner);
          }
        }
    }
  });
}

}  // namespace

PositionClasses::PositionClasses(const Vector* points, std::size_t pointCount, Real unitScale, unsigned threads,
                                 ThreadRunner& runner) {
  const unsigned parts = partsFor(threads);
  auto position = [&](std::size_t i) { return rendererPosition(points[i], unitScale); };
  // The hash of every point first, and how many points of each piece fall in each share.
  const std::size_t shares = sharesFor(pointCount, parts);
  const std::size_t pieces = piecesOf(pointCount, pointsPerPiece);
  auto hashes = ZeroedArray<std::uint32_t>::forOverwrite(pointCount);
  ZeroedArray<std::size_t> next(pieces * shares);
  runner.run(pieces, [&](std::size_t piece) {
    const std::size_t end = std::min(pointCount, (piece + 1) * pointsPerPiece);
    std::size_t* counts = next.data() + piece * shares;
    hashTogether<3>(
        piece * pointsPerPiece, end, [&](std::size_t i, std::uint32_t(&key)[3]) { keyOf(position(i), key); },
        [&](std::size_t i, std::uint64_t hash) {
          hashes[i] = std::uint32_t(hash);
          ++counts[shareOf(hashes[i], shares)];
        });
  });
  // The points then listed share by share, each share's in ascending order, with their hashes' bits.
  std::vector<std::size_t> shareStart(shares + 1);
  std::size_t listed = 0;
  for (std::size_t share = 0; share < shares; ++share) {
    shareStart[share] = listed;
    for (std::size_t piece = 0; piece < pieces; ++piece) listed += std::exchange(next[piece * shares + share], listed);
  }
  shareStart[shares] = listed;
  struct Listed {
    std::uint32_t point;
    std::uint32_t hash;
  };
  auto byShare = ZeroedArray<Listed>::forOverwrite(pointCount);
  runner.run(pieces, [&](std::size_t piece) {
    const std::size_t end = std::min(pointCount, (piece + 1) * pointsPerPiece);
    std::size_t* at = next.data() + piece * shares;
    for (std::size_t i = piece * pointsPerPiece; i < end; ++i)
      byShare[at[shareOf(hashes[i], shares)]++] = Listed{std::uint32_t(i), hashes[i]};
  });
  // The classes are worked out while the host works out the normals: the scratch arrays' pages go back to the
  // system at once, so that nothing of theirs stays on top of what the host comes to hold.
  hashes.releasePages();
  // Each part takes every so many shares, one after another, with one table, and lists the points it finds at a
  // position met before, each with the first point there.
  struct Follower {
    std::uint32_t point;
    std::uint32_t first;
  };
  std::vector<LargeArray<Follower>> followers(parts);
  std::size_t largest = 0;
  for (std::size_t share = 0; share < shares; ++share)
    largest = std::max(largest, shareStart[share + 1] - shareStart[share]);
  TableRoom<FirstPointOfPosition> room(largest, parts);
  runner.run(parts, [&](std::size_t part) {
    FirstPointOfPosition table = room.tableFor(part);
    for (std::size_t share = part; share < shares; share += parts) {
      const std::size_t begin = shareStart[share], end = shareStart[share + 1];
      table.restart(end - begin);
      for (std::size_t n = begin; n < end; ++n) {
        if (n + lookAhead < end) table.prefetch(byShare[n + lookAhead].hash);
        const std::uint32_t i = byShare[n].point;
        const std::uint32_t first =
            table.firstOf(i, byShare[n].hash, [&](std::uint32_t j) { return sameValue(position(j), position(i)); });
        if (first != i) followers[part].push_back(Follower{i, first});
      }
    }
  });
  byShare.releasePages();
  room.releasePages();
  if (std::all_of(followers.begin(), followers.end(), [](const auto& listed) { return listed.empty(); })) return;
  // Every point its own class, then each follower its first point's; the points of one position are all in one
  // part's shares, so no other part writes their entries.
  shared_ = ZeroedArray<std::uint64_t>((pointCount + 63) / 64);
  classes_ = ZeroedArray<std::uint32_t>::forOverwrite(pointCount);
  runner.run(pieces, [&](std::size_t piece) {
    const std::size_t end = std::min(pointCount, (piece + 1) * pointsPerPiece);
    for (std::size_t i = piece * pointsPerPiece; i < end; ++i) classes_[i] = std::uint32_t(i);
  });
  runner.run(parts, [&](std::size_t part) {
    auto mark = [&](std::uint32_t point) {
      std::atomic_ref<std::uint64_t>(shared_[point >> 6])
          .fetch_or(std::uint64_t(1) << (point & 63), std::memory_order_relaxed);
    };
    for (const Follower& follower : followers[part]) {
      classes_[follower.point] = follower.first;
      mark(follower.point);
      mark(follower.first);
    }
  });
}

WeldedCorners weldCorners(const WeldingInput& input, PositionClasses positionClasses, unsigned threads,
                          ThreadRunner& runner) {
  ZV_CHECK(input.cornerCount < vertexApart, "corner numbers leave the bit that marks a point's vertices apart free");
  const unsigned parts = partsFor(threads);
  WeldedCorners welded;
  auto found = std::make_unique<FoundUvCandidates>();
  {
    // The classes and their owners go before the candidates are listed by share.
    const PositionClasses classes = std::move(positionClasses);
    const ClassOwners owners(input, classes, parts, runner);
    welded.firstVertexBits = ZeroedArray<std::uint64_t>(input.cornerCount / 64 + 1);
    welded.firstUvBits = ZeroedArray<std::uint64_t>(input.cornerCount / 64 + 1);
    ZeroedArray<std::uint32_t> classLast;
    if (startPoints(input, classes, runner, welded.pointFirst, classLast)) {
      welded.vertexOf = ZeroedArray<std::uint32_t>::forOverwrite(input.cornerCount);
      chainVertices(input, owners, parts, runner, welded.vertexOf, welded.firstVertexBits);
    }
    findUvCandidates(input, owners, parts, runner, classLast, welded, *found);
  }
  // Most classes of points bring one uv pair.
  const std::size_t uvShares = sharesFor(input.pointCount, parts);
  {
    UvCandidates candidates;
    listByShare(*found, parts, uvShares, runner, candidates);
    weldUvCandidates(candidates, parts, uvShares, runner, welded.uvOf, welded.firstUvBits);
  }
  welded.uvCandidates = UvCandidateLists(std::move(found));
  return welded;
}
