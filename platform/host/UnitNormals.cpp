/*
 * Normalises corner sums with two equivalent SIMD loops, four or two lanes wide, and picks one by
 * asking the processor at run time.
 */
#include "platform/host/UnitNormals.h"

#include <immintrin.h>

// The target attribute allows AVX instructions in this function alone, so it may be called only
// where the processor has AVX; unitNormalWriter makes that check.
[[gnu::target("avx")]] void writeUnitNormalsAvx(const CornerSums& sums, std::size_t count, Vector* out) {
  // Whole groups are written: a count of 6 would also fill out[6] and out[7], hence the multiple
  // of four.
  for (std::size_t c = 0; c < count; c += 4) {
    // These loads need 32-byte alignment, which the arrays' alignas and steps of four doubles
    // keep.
    const __m256d x = _mm256_load_pd(sums.x + c), y = _mm256_load_pd(sums.y + c), z = _mm256_load_pd(sums.z + c);
    const __m256d len =
        _mm256_sqrt_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y)), _mm256_mul_pd(z, z)));
    // All ones in a lane whose length is above zero (not for a NaN), so that the others become +0.
    const __m256d some = _mm256_cmp_pd(len, _mm256_setzero_pd(), _CMP_GT_OQ);
    float ux[4], uy[4], uz[4];
    // A zero length makes the division yield NaN, and the mask then clears that lane to +0.
    _mm_storeu_ps(ux, _mm256_cvtpd_ps(_mm256_and_pd(some, _mm256_div_pd(x, len))));
    _mm_storeu_ps(uy, _mm256_cvtpd_ps(_mm256_and_pd(some, _mm256_div_pd(y, len))));
    _mm_storeu_ps(uz, _mm256_cvtpd_ps(_mm256_and_pd(some, _mm256_div_pd(z, len))));
    for (std::size_t k = 0; k < 4; ++k) out[c + k] = Vector(ux[k], uy[k], uz[k]);
  }
}

void writeUnitNormalsSse2(const CornerSums& sums, std::size_t count, Vector* out) {
  for (std::size_t c = 0; c < count; c += 2) {
    const __m128d x = _mm_load_pd(sums.x + c), y = _mm_load_pd(sums.y + c), z = _mm_load_pd(sums.z + c);
    const __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z)));
    const __m128d some = _mm_cmpgt_pd(len, _mm_setzero_pd());
    // Only two results are used, but the store writes four floats, so the arrays need four places.
    float ux[4], uy[4], uz[4];
    _mm_storeu_ps(ux, _mm_cvtpd_ps(_mm_and_pd(some, _mm_div_pd(x, len))));
    _mm_storeu_ps(uy, _mm_cvtpd_ps(_mm_and_pd(some, _mm_div_pd(y, len))));
    _mm_storeu_ps(uz, _mm_cvtpd_ps(_mm_and_pd(some, _mm_div_pd(z, len))));
    for (std::size_t k = 0; k < 2; ++k) out[c + k] = Vector(ux[k], uy[k], uz[k]);
  }
}

UnitNormalWriter unitNormalWriter() {
  return __builtin_cpu_supports("avx") ? writeUnitNormalsAvx : writeUnitNormalsSse2;
}
