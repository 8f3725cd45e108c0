#include "source/export/mesh/PositionClasses.h"

#include "source/export/mesh/WeldValues.h"
#include "utils/containers/ShareTable.h"
#include "utils/hashing/AesWordHash.h"
#include "utils/memory/LargeArrayAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

// The classes are found in shares of the points by their hashes: each part of the work takes one share after
// another with one table, and the points of a position all come to one part.

using namespace welding;

namespace {

// The points hashed and listed by share in one go: their hashes and each share's count stay in the lister's
// scratch (80 KB) and their room in the list in its cache meanwhile.
constexpr std::size_t pointsListedTogether = std::size_t(1) << 14;
static_assert(maxParts <= mostShares);
// The points are read once, in order, from memory the host's work beside keeps busy: each is asked for so many
// points ahead of its hashing, so that the listers do not wait on every line of them.
constexpr std::size_t pointsAhead = 256;

struct ListerScratch {
  std::uint32_t hashes[pointsListedTogether];
  std::uint32_t at[mostShares];
};

// A point as the listers list it by share, with the low bits of its position's hash.
struct Listed {
  std::uint32_t point;
  std::uint32_t hash;
};

// What the listers give each point of a piece: its hash's low bits, and a count for its share; and the piece's
// room of the list, where the points go next.
struct PieceHashes {
  std::uint32_t* hashes;
  std::uint32_t* at;
  std::size_t shares;
  const Listed* room;
};

// The hash of a point's written position as the tables take it (wordHash of keyOf's words), its key built in a
// register: the point's three floats scaled in one multiplication (the fourth lane by 0, so that it stays 0 for any
// scale), put in the renderer's axis order, -0 made +0 and every NaN the one quiet NaN by masks.
__attribute__((target("aes"), always_inline)) inline void hashPoint(const Vector& point, __m128 scale,
                                                                    const Zorvan::AesRoundKeys& keys, std::size_t n,
                                                                    const PieceHashes& piece) {
  std::uint64_t xy;
  std::memcpy(&xy, &point.x, sizeof xy);
  const __m128 hostAxes = _mm_castsi128_ps(_mm_cvtsi64_si128(static_cast<long long>(xy)));
  const __m128 position = _mm_mul_ps(_mm_unpacklo_ps(hostAxes, _mm_load_ss(&point.z)), scale);
  const __m128 zero = _mm_cmpeq_ps(position, _mm_setzero_ps());
  const __m128 nan = _mm_cmpunord_ps(position, position);
  const __m128 key = _mm_or_ps(_mm_andnot_ps(_mm_or_ps(zero, nan), position),
                               _mm_and_ps(nan, _mm_castsi128_ps(_mm_set1_epi32(0x7fc00000))));
  const std::uint64_t hash = Zorvan::aesWordHash(keys, _mm_castps_si128(key));
  piece.hashes[n] = std::uint32_t(hash);
  ++piece.at[shareOf(std::uint32_t(hash), piece.shares)];
}

// The points from begin to end hashed as above, four at a time, each line of them asked for pointsAhead points
// before it is read. Meanwhile the piece's room of the list is asked for, for writing: the list's lines come from
// memory the host's work beside keeps busy, and the scatter into them that follows stalled on every line (perf puts
// most of its time on its store) when it had to ask for each line as it wrote to it.
__attribute__((target("aes,prfchw"))) void hashPoints(const Vector* points, std::size_t begin, std::size_t end,
                                                      Real unitScale, const PieceHashes& piece) {
  const Zorvan::AesRoundKeys keys(Zorvan::wordHashKeys());
  const __m128 scale = _mm_setr_ps(unitScale, unitScale, unitScale, 0.0f);
  std::size_t i = begin;
  // Four points take 48 bytes, less than a line: one request each four reaches every line.
  for (; i + 4 + pointsAhead <= end; i += 4) {
    __builtin_prefetch(&points[i + pointsAhead]);
    __builtin_prefetch(piece.room + (i - begin), 1);
    for (std::size_t k = 0; k < 4; ++k) hashPoint(points[i + k], scale, keys, i + k - begin, piece);
  }
  for (; i < end; ++i) hashPoint(points[i], scale, keys, i - begin, piece);
}

// The first point of every position, for the points of one share after another, as the weld's tables do for its
// values; a slot holds the point and the bits of its position's hash, not the position. Only a point whose bits
// match is compared by position, read from the points then: a slot takes half the room (the table stays nearer the
// core), and a look-up reads no point but the rare one it compares with.
//
// A share starts without clearing the slots the shares before it took: the lowest bits of a slot's hash bits hold
// the generation of the share that took it, and a slot of another generation counts as empty. The slots are
// cleared only when the generations come round again (every 15 shares). The four bits given up tell apart only
// points whose other bits all match, which are compared by position anyway: about one look-up in a few thousand.
struct PointOfPosition {
  std::uint32_t point;
  std::uint32_t bitsAndGeneration;
};

class FirstPointOfPosition : public ShareTable<PointOfPosition> {
 public:
  FirstPointOfPosition(Slot* room, std::size_t roomSlots) : ShareTable(room), roomSlots_(roomSlots) {}

  // At least four slots a value, where the weld's tables take two: a share no longer clears its table, so a sparser
  // one costs no more clearing, and its look-ups walk fewer taken slots (eight a value did not pay: the parts' tables
  // then no longer stay in the cores' caches).
  static std::size_t slotsFor(std::size_t values) { return 2 * ShareTable::slotsFor(values); }

  // Starts the next share's look-ups, for at most so many values.
  void restart(std::size_t values) {
    mask_ = slotsFor(values) - 1;
    ZV_CHECK(mask_ < roomSlots_, "a share's table lies in its room");
    if (++generation_ == generations) {
      std::memset(static_cast<void*>(slots_), 0, roomSlots_ * sizeof(Slot));
      generation_ = 1;
    }
  }

  // Puts the listed points from `listed` to `end` in, one after another: a point at a position that came before is
  // given to follow(point, first) with the first point there. same(i, j) tells whether points i and j are at one
  // position. Made out of line, with the slots and the mask in locals: inlined into the round, the loop kept them
  // and its own place on the stack and read them back at every point.
  template <class Same, class Follow>
  [[gnu::noinline]] void put(const Listed* listed, const Listed* end, const Same& same, const Follow& follow) {
    Slot* const slots = slots_;
    const std::size_t mask = mask_;
    const std::uint32_t generation = generation_;
    for (; listed != end; ++listed) {
      if (end - listed > lookAhead) __builtin_prefetch(&slots[listed[lookAhead].hash & mask]);
      const std::uint32_t i = listed->point, hash = listed->hash;
      const std::uint32_t taken = (hash & ~generationBits) | generation;
      for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
        Slot& slot = slots[k];
        if ((slot.bitsAndGeneration & generationBits) != generation) {
          slot = Slot{i, taken};
          break;
        }
        if (slot.bitsAndGeneration == taken && same(slot.point, i)) {
          follow(i, slot.point);
          break;
        }
      }
    }
  }

 private:
  // Generations 1 to 15 take turns; 0 is a cleared slot's.
  static constexpr std::uint32_t generations = 16, generationBits = generations - 1;
  const std::size_t roomSlots_;
  // The first share's restart clears the room, which comes uncleared.
  std::uint32_t generation_ = generations - 1;
};

}  // namespace

PositionClasses::PositionClasses(const Vector* points, std::size_t pointCount, Real unitScale, unsigned threads,
                                 ThreadRunner& runner, Scratch scratchPages) {
  const unsigned parts = partsFor(threads);
  auto position = [&](std::size_t i) { return rendererPosition(points[i], unitScale); };
  // One round lists every piece's points by share in the piece's own room of the list, each share's in ascending
  // order, with their hashes' bits: the piece's hashes and counts stay in the lister's cache meanwhile.
  const std::size_t shares = sharesFor(pointCount, parts);
  const std::size_t pieces = piecesOf(pointCount, pointsListedTogether);
  auto byShare = ZeroedArray<Listed>::forOverwrite(pointCount);
  // Where each piece's points of each share start in the list, share by share (a share's pieces side by side); a
  // last row holds where each piece's points end.
  auto starts = ZeroedArray<std::uint32_t>::forOverwrite((shares + 1) * pieces);
  auto bucket = [&](std::size_t share, std::size_t piece) -> std::uint32_t& { return starts[share * pieces + piece]; };
  // Each lister takes the next piece while there is one, with scratch of its own. Along with a list mapped on its
  // own, the scratch is too (made as large as that takes), so that its pages go back or stay with the list's (below)
  // rather than on a stack or in the heap.
  std::size_t listers = std::min<std::size_t>(parts, pieces);
  if (ZeroedArray<Listed>::mapFrom <= pointCount * sizeof(Listed))
    listers = std::max(listers, (ZeroedArray<ListerScratch>::mapFrom - 1) / sizeof(ListerScratch) + 1);
  auto scratch = ZeroedArray<ListerScratch>::forOverwrite(listers);
  std::atomic<std::size_t> nextPiece{0};
  const bool aes = Zorvan::wordHashKeys().aes;
  auto listPiece = [&](std::size_t piece, ListerScratch& mine) {
    const std::size_t begin = piece * pointsListedTogether, end = std::min(pointCount, begin + pointsListedTogether);
    std::uint32_t* const hashes = mine.hashes;
    std::uint32_t* const at = mine.at;
    ZV_CHECK(shares <= mostShares, "a piece counts its points of every share");
    std::fill_n(at, shares, 0u);
    if (aes) {
      hashPoints(points, begin, end, unitScale, PieceHashes{hashes, at, shares, byShare.data() + begin});
      for (std::size_t i = begin; Zorvan::checkedBuild && i < end; ++i) {
        std::uint32_t key[3];
        keyOf(position(i), key);
        ZV_CHECK(hashes[i - begin] == std::uint32_t(Zorvan::wordHash(key)), "a point's hash is its key's wordHash");
      }
    } else {
      hashTogether<3>(
          begin, end,
          [&](std::size_t i, std::uint32_t(&key)[3]) {
            if (i + pointsAhead < end) __builtin_prefetch(&points[i + pointsAhead]);
            keyOf(position(i), key);
          },
          [&](std::size_t i, std::uint64_t hash) {
            hashes[i - begin] = std::uint32_t(hash);
            ++at[shareOf(std::uint32_t(hash), shares)];
          });
    }
    std::size_t listed = begin;
    for (std::size_t share = 0; share < shares; ++share) {
      bucket(share, piece) = std::uint32_t(listed);
      listed += std::exchange(at[share], std::uint32_t(listed - begin));
    }
    bucket(shares, piece) = std::uint32_t(end);
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t hash = hashes[i - begin];
      byShare[begin + at[shareOf(hash, shares)]++] = Listed{std::uint32_t(i), hash};
    }
    ZV_CHECK(at[shares - 1] == end - begin, "a piece's points fill its room of the list");
  };
  runner.run(listers, [&](std::size_t lister) {
    for (std::size_t piece = nextPiece++; piece < pieces; piece = nextPiece++) listPiece(piece, scratch[lister]);
  });
  const bool pagesBack = scratchPages == Scratch::pagesBack;
  if (pagesBack) scratch.releasePages();
  // Each part takes every so many shares, one after another, with one table, and lists the points it finds at a
  // position met before, each with the first point there.
  struct Follower {
    std::uint32_t point;
    std::uint32_t first;
  };
  std::vector<LargeArray<Follower>> followers(parts);
  std::vector<std::size_t> shareSize(shares);
  for (std::size_t share = 0; share < shares; ++share)
    for (std::size_t piece = 0; piece < pieces; ++piece)
      shareSize[share] += bucket(share + 1, piece) - bucket(share, piece);
  TableRoom<FirstPointOfPosition> room(*std::max_element(shareSize.begin(), shareSize.end()), parts);
  auto same = [&](std::uint32_t i, std::uint32_t j) { return sameValue(position(i), position(j)); };
  runner.run(parts, [&](std::size_t part) {
    FirstPointOfPosition table = room.tableFor(part);
    auto follow = [&](std::uint32_t point, std::uint32_t first) { followers[part].push_back(Follower{point, first}); };
    for (std::size_t share = part; share < shares; share += parts) {
      table.restart(shareSize[share]);
      for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t begin = bucket(share, piece), end = bucket(share + 1, piece);
        // A share's entries lie in every piece's room, far apart: the first lines of the next piece's are asked for
        // while this piece's are read.
        if (piece + 1 < pieces)
          for (std::size_t line = 0; line < 4; ++line)
            __builtin_prefetch(byShare.data() + bucket(share, piece + 1) + 8 * line);
        table.put(byShare.data() + begin, byShare.data() + end, same, follow);
      }
    }
  });
  if (pagesBack) {
    byShare.releasePages();
    starts.releasePages();
    room.releasePages();
  }
  if (std::all_of(followers.begin(), followers.end(), [](const auto& listed) { return listed.empty(); })) return;
  // Every point its own class, then each follower its first point's; the points of one position are all in one
  // part's shares, so no other part writes their entries.
  shared_ = ZeroedArray<std::uint64_t>((pointCount + 63) / 64);
  classes_ = ZeroedArray<std::uint32_t>::forOverwrite(pointCount);
  runner.run(piecesOf(pointCount, pointsPerPiece), [&](std::size_t piece) {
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
