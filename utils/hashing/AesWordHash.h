// wordHash's AES form on four words already in a register, for passes that build their keys in registers rather
// than in memory: the same hash as wordHash of the same words (those left out as 0) when the processor has AES
// rounds (wordHashKeys().aes). Callers are built for AES rounds themselves (__attribute__((target("aes")))).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "utils/hashing/KeyedHash.h"

namespace Zorvan {

// The process's round keys for wordHash, in registers.
struct AesRoundKeys {
  __m128i round[5];

  explicit AesRoundKeys(const WordHashKeys& keys) {
    for (int i = 0; i < 5; ++i)
      round[i] = _mm_set_epi64x(static_cast<long long>(keys.rounds[i][1]), static_cast<long long>(keys.rounds[i][0]));
  }
};

// The hash of the four 32-bit words, the first in the lowest lane.
__attribute__((target("aes"), always_inline)) inline uint64_t aesWordHash(const AesRoundKeys& keys, __m128i words) {
  __m128i state = _mm_xor_si128(words, keys.round[0]);
  for (int i = 1; i < 5; ++i) state = _mm_aesenc_si128(state, keys.round[i]);
  return uint64_t(_mm_cvtsi128_si64(state)) ^ uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(state, state)));
}

}  // namespace Zorvan
