/*
 * Computes smooth gradient noise at a point in space and sums it over several octaves. A
 * coordinate is split into a lattice cell and a fraction; the cells pick a gradient at each of the
 * eight corners through the permutation table, and the fractions blend the corner values.
 * initNoisePermutation must have run before the first noise call, since until then the table holds
 * only zeros and all corners share one gradient.
 */
#include "source/shader/PreviewNoise.h"

#include <cmath>
#include <mutex>

const LONG gNoisePermutationSource[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Two copies of the source in a row, so lookups need no wrapping: a table value and a cell are at
// most 255 each, so the highest index used is 255 + 255 + 1 = 511.
LONG gNoisePermutation[512];

namespace {

std::once_flag gPermutationFilled;

Real fade(Real t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

Real lerp(Real t, Real a, Real b) { return a + t * (b - a); }

// The low four bits of the hash choose two of the three coordinates and their signs: 0 gives x +
// y, 14 gives y - x.
Real grad(LONG hash, Real x, Real y, Real z) {
  const LONG h = hash & 15;
  const Real u = (h & 8) == 0 ? x : y;
  const Real v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
  return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

// Splits a coordinate into its lattice cell (the floor, modulo 256) and the fraction within it.
void splitCoordinate(Real c, LONG& cell, Real& fraction) {
  Real whole = 0.0f;
  fraction = std::modf(c, &whole);
  // modf cuts towards zero, so negatives are moved down to the floor: -0.25 becomes cell -1,
  // wrapped to 255, with fraction 0.75.
  if (fraction < 0.0f) {
    fraction += 1.0f;
    whole -= 1.0f;
  }
  // Wrapped while still a float, because a large coordinate would not fit a LONG.
  Real wrapped = std::fmod(whole, 256.0f);
  if (wrapped < 0.0f) wrapped += 256.0f;
  cell = LONG(wrapped) & 255;
}

}  // namespace

void initNoisePermutation() {
  // call_once lets several threads ask for the table while only one fills it.
  std::call_once(gPermutationFilled, [] {
    for (int i = 0; i < 256; ++i) gNoisePermutation[i] = gNoisePermutation[i + 256] = gNoisePermutationSource[i];
  });
}

Real improvedNoise(Real x, Real y, Real z) {
  // Nothing sensible lies beyond the finite numbers, and their cells cannot be taken.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0.0f;
  LONG X, Y, Z;
  splitCoordinate(x, X, x);
  splitCoordinate(y, Y, y);
  splitCoordinate(z, Z, z);
  const Real u = fade(x);
  const Real v = fade(y);
  const Real w = fade(z);
  const LONG* p = gNoisePermutation;
  const LONG A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
  const LONG B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
  return lerp(w,
              lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)),
                   lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
              lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                   lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

// The sum isn't normalised: four octaves weigh 1 + 0.5 + 0.25 + 0.125 = 1.875. Zero or fewer
// octaves give 0.
Real fbm(LONG octaves, Real x, Real y, Real z) {
  Real sum = 0.0f;
  Real frequency = 1.0f;
  Real amplitude = 1.0f;
  for (LONG i = 0; i < octaves; ++i) {
    sum += amplitude * improvedNoise(frequency * x, frequency * y, frequency * z);
    // Noise is 0 at whole-number points. A factor of exactly 2 would make these zeros coincide in
    // every octave; 1.99 shifts them apart, except at the origin.
    frequency *= 1.99f;
    amplitude *= 0.5f;
  }
  return sum;
}
