// How the weld and the position classes compare and hash values, and how they split their work: values are equal
// when their floats compare equal (+0 and -0 are one value, and so is every NaN), and values are looked up in
// shares by their hash, each share's table small enough to stay in a core's cache, a part of the work taking one
// share after another. Each part is taken whole by one thread, and there are about twice as many parts as threads
// (four in the weld's rounds over the corners): a thread the system gives less time than the others (two of them
// sharing one processor for a while) then holds the others up by one small part, not by its whole share of the work.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "utils/hashing/KeyedHash.h"
#include "utils/math/SameBits.h"
#include "utils/math/VectorTypes.h"

namespace welding {

// The parts a polygon's owner bits can name (one of its 16 bits tells triangles).
constexpr unsigned maxParts = 15;
constexpr std::size_t pointsPerPiece = std::size_t(1) << 16;
// How many look-ups ahead a table's slot is brought into the cache.
constexpr std::ptrdiff_t lookAhead = 16;

// The bits of a float as compared: +0 and -0 are one value (they compare equal), and every NaN is one value,
// so no float breaks a table.
inline std::uint32_t floatKey(float value) {
  if (value == 0.0f) return 0u;
  if (std::isnan(value)) return 0x7fc00000u;
  return std::bit_cast<std::uint32_t>(value);
}

// The values come from the user's file, so they are hashed under the process's key: no file can choose values
// that all land in one stretch of a table (or in one thread's share) and make every look-up walk them all. Only
// first indices are kept, never the order of a table, so the output does not depend on the key. Values are hashed
// so many at a time, from their keys: the words of their floats as compared.
constexpr std::size_t valuesHashedTogether = 64;

inline void keyOf(const Vec3f& v, std::uint32_t (&key)[3]) {
  key[0] = floatKey(v.x);
  key[1] = floatKey(v.y);
  key[2] = floatKey(v.z);
}

inline void keyOf(const Vec2f& uv, std::uint32_t (&key)[2]) {
  key[0] = floatKey(uv.x);
  key[1] = floatKey(uv.y);
}

// Calls keyOf(i, key) for every index from begin to end, then use(i, hash) with the hash of the key it filled,
// the keys hashed so many at a time.
template <std::size_t Words, class KeyOf, class Use>
inline void hashTogether(std::size_t begin, std::size_t end, const KeyOf& keyOf, const Use& use) {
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
inline bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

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
inline std::size_t shareOf(std::uint32_t hash, std::size_t shares) {
  return std::size_t((std::uint64_t(hash) * shares) >> 32);
}

inline std::size_t piecesOf(std::size_t count, std::size_t perPiece) { return (count + perPiece - 1) / perPiece; }

// The parts of the work of so many threads.
inline unsigned partsFor(unsigned threads) { return std::clamp(2 * threads, 1u, maxParts); }

// The most shares of values there are, whatever their count, but for one a part of the work.
constexpr std::size_t mostShares = std::size_t(1) << 12;

// Values are welded in shares by their hash, each share's table small enough to stay in a core's cache: at least
// one share a part.
inline std::size_t sharesFor(std::size_t values, unsigned parts) {
  constexpr std::size_t valuesPerShare = std::size_t(1) << 13;
  return std::clamp<std::size_t>(values / valuesPerShare, parts, std::max<std::size_t>(parts, mostShares));
}

}  // namespace welding
