/*
 * Draws the word hash's round keys once per process and hashes four words with them: the words are
 * XORed with the first key, then go through four AES rounds, one for each remaining key.
 */
#include "utils/hashing/WordHash.h"

#include <immintrin.h>

namespace Zorvan {

namespace {

WordHashKeys drawRoundKeys() {
  WordHashKeys keys{};
  deriveProcessKey("word hash rounds", keys.rounds, sizeof keys.rounds);
  keys.aes = __builtin_cpu_supports("aes");
  return keys;
}

}  // namespace

const WordHashKeys& wordHashKeys() {
  static const WordHashKeys keys = drawRoundKeys();
  return keys;
}

__attribute__((target("aes"))) uint64_t aesWordHash(const WordHashKeys& keys, uint32_t w0, uint32_t w1, uint32_t w2,
                                                    uint32_t w3) {
  auto key = [&](int i) {
    return _mm_set_epi64x(static_cast<long long>(keys.rounds[i][1]), static_cast<long long>(keys.rounds[i][0]));
  };
  __m128i state = _mm_xor_si128(_mm_setr_epi32(int(w0), int(w1), int(w2), int(w3)), key(0));
  for (int i = 1; i < 5; ++i) state = _mm_aesenc_si128(state, key(i));
  // Folds the 128-bit state to 64 bits by XORing its halves, so both count.
  return uint64_t(_mm_cvtsi128_si64(state)) ^ uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(state, state)));
}

}  // namespace Zorvan
