// SipHash's state and rounds, for the keyed hashes of tables whose keys come from outside files (KeyedHash.h),
// and an inline SipHash of a few 32-bit words for the hot tables of short keys of fixed length on processors
// without AES rounds (WordHash.h): sipHashWords<2, 4> is SipHash-2-4 of the words' bytes, and SipHash-1-3 is the
// same construction with fewer rounds, as hash tables commonly take it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "utils/hashing/KeyedHash.h"

namespace Zorvan {

struct SipState {
  uint64_t v0, v1, v2, v3;

  explicit SipState(const SipHashKey& key)
      : v0(key.k0 ^ 0x736f6d6570736575ull),
        v1(key.k1 ^ 0x646f72616e646f6dull),
        v2(key.k0 ^ 0x6c7967656e657261ull),
        v3(key.k1 ^ 0x7465646279746573ull) {}

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  template <int Rounds>
  void absorb(uint64_t word) {
    v3 ^= word;
    for (int i = 0; i < Rounds; ++i) round();
    v0 ^= word;
  }

  template <int Rounds>
  uint64_t finish() {
    v2 ^= 0xff;
    for (int i = 0; i < Rounds; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

// SipHash-c-d of the bytes of Count 32-bit words, each little-endian.
template <int CompressionRounds, int FinalRounds, size_t Count>
uint64_t sipHashWords(const SipHashKey& key, const uint32_t (&words)[Count]) {
  SipState s(key);
  size_t i = 0;
  for (; i + 2 <= Count; i += 2) s.absorb<CompressionRounds>(uint64_t(words[i]) | uint64_t(words[i + 1]) << 32);
  const uint64_t last = i < Count ? uint64_t(words[i]) : 0;
  s.absorb<CompressionRounds>(last | uint64_t((4 * Count) & 0xff) << 56);
  return s.finish<FinalRounds>();
}

template <size_t Count>
uint64_t sipHash13(const SipHashKey& key, const uint32_t (&words)[Count]) {
  return sipHashWords<1, 3>(key, words);
}

}  // namespace Zorvan
