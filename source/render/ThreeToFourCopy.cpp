#include "source/render/ThreeToFourCopy.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Each step reads a whole word, two bytes more than its two pixels, and stops while that word lies inside the w
// pixels.
uint64_t copyThreeToFourWords(const unsigned char* __restrict in, unsigned char* __restrict out, uint64_t w) {
  uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Two pixels in the low 6 bytes of a word, spread to 8 with each fourth byte 0.
    for (; 3 * x + 8 <= 3 * w; x += 2, in += 6, out += 8) {
      uint64_t pair;
      std::memcpy(&pair, in, sizeof pair);
      pair = (pair & 0xFFFFFFu) | ((pair << 8) & 0xFFFFFF00000000u);
      std::memcpy(out, &pair, sizeof pair);
    }
  }
  return x;
}

#if defined(__x86_64__)
// Four pixels a shuffle: bytes 0-11 of 16 to 0-2, 4-6, 8-10, 12-14, and 0 in each fourth byte.
__attribute__((target("ssse3"))) uint64_t copyThreeToFourShuffled(const unsigned char* __restrict in,
                                                                  unsigned char* __restrict out, uint64_t w) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  uint64_t x = 0;
  for (; 3 * x + 16 <= 3 * w; x += 4, in += 12, out += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pixels, spread));
  }
  return x;
}

// Sixteen pixels a permutation: bytes 0-47 of 64 to every first three of four, the fourth cleared by the mask.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint64_t copyThreeToFourPermuted(
    const unsigned char* __restrict in, unsigned char* __restrict out, uint64_t w) {
  alignas(64) unsigned char order[64] = {};
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) order[4 * i + k] = static_cast<unsigned char>(3 * i + k);
  const __m512i spread = _mm512_load_si512(order);
  const __mmask64 colours = 0x7777777777777777u;
  uint64_t x = 0;
  for (; 3 * x + 64 <= 3 * w; x += 16, in += 48, out += 64)
    _mm512_storeu_si512(out, _mm512_maskz_permutexvar_epi8(colours, spread, _mm512_loadu_si512(in)));
  return x;
}
#endif

}  // namespace

bool processorRuns(ThreeToFourKernel kernel) {
  switch (kernel) {
    case ThreeToFourKernel::Words:
      return true;
#if defined(__x86_64__)
    case ThreeToFourKernel::Shuffle:
      return __builtin_cpu_supports("ssse3");
    case ThreeToFourKernel::Permute:
      return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#else
    case ThreeToFourKernel::Shuffle:
    case ThreeToFourKernel::Permute:
      return false;
#endif
  }
  return false;
}

ThreeToFourKernel widestThreeToFourKernel() {
  for (const ThreeToFourKernel kernel : {ThreeToFourKernel::Permute, ThreeToFourKernel::Shuffle})
    if (processorRuns(kernel)) return kernel;
  return ThreeToFourKernel::Words;
}

uint64_t copyThreeToFour(ThreeToFourKernel kernel, const unsigned char* in, unsigned char* out, uint64_t w) {
  switch (kernel) {
#if defined(__x86_64__)
    case ThreeToFourKernel::Permute:
      return copyThreeToFourPermuted(in, out, w);
    case ThreeToFourKernel::Shuffle:
      return copyThreeToFourShuffled(in, out, w);
#endif
    default:
      return copyThreeToFourWords(in, out, w);
  }
}
