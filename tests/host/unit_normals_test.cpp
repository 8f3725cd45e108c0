/*
 * Checks that the vectorised writers which turn summed corner normals into unit vectors give the
 * same bits as the plain scalar formula. allSums() extends a hand-picked table of edge cases with
 * random sums, expectPlainBits() feeds them to a writer in blocks of CornerSums::count, and
 * expectedUnit() supplies the reference. The last test checks that a writer stays within the count
 * it is given.
 */
#include "platform/host/UnitNormals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Sum {
  double x, y, z;
};

// The plain expression every lane must match, bit for bit.
Vector expectedUnit(const Sum& s) {
  const double len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  // The comparison is also false for NaN, so such sums give the zero vector, as does 1e-300, whose
  // square underflows to 0. With 1e200 the square overflows, the length is infinite, and each
  // quotient is 0. Dividing in double and narrowing last is part of the expected result; another
  // order could round differently.
  return len > 0.0 ? Vector(Real(s.x / len), Real(s.y / len), Real(s.z / len)) : Vector();
}

// Compares bytes because == finds NaN unequal to itself and treats -0 and 0 as equal. The length
// is passed explicitly since the bytes may contain zeros.
std::string bitsOf(const Vector& v) {
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Sums of smoothed corners, and the edges: no length, lengths whose square underflows or overflows, NaN and
// infinite components, and a sum whose components round differently in single precision.
const std::vector<Sum> sums = {
    {0.0, 0.0, 1.0},   {1.0, 2.0, 3.0},    {-0.3, 0.4, 3.9999},   {0.0, 0.0, 0.0},
    {-0.0, 0.0, -0.0}, {1e-300, 0.0, 0.0}, {1e-160, 1e-160, 0.0}, {1e200, 1e200, 0.0},
    {nan, 1.0, 0.0},   {inf, 0.0, 0.0},    {inf, inf, 1.0},       {0.1, 0.7, -0.2},
    {3.0, 4.0, 1e-8},  {-2.5, -2.5, -2.5}, {1e-30, 2e-30, 3e-30}, {0.70710678, 0.70710678, 1e-17},
};

// Those, then sums of one to eight unit normals each, as smoothing adds them, over several whole blocks.
std::vector<Sum> allSums() {
  std::vector<Sum> all = sums;
  // The fixed seed repeats the same sums on every run, so a failure can be reproduced.
  std::mt19937_64 random(62);
  std::uniform_real_distribution<double> component(-1.0, 1.0);
  while (all.size() < 16 * CornerSums::count) {
    Sum sum{0.0, 0.0, 0.0};
    // The loop includes 0, so a draw of 0 adds one normal and a draw of 7 adds eight.
    for (int n = int(random() % 8); n >= 0; --n) {
      const Sum one{component(random), component(random), component(random)};
      const double len = std::sqrt(one.x * one.x + one.y * one.y + one.z * one.z);
      sum = {sum.x + one.x / len, sum.y + one.y / len, sum.z + one.z / len};
    }
    all.push_back(sum);
  }
  return all;
}

void expectPlainBits(UnitNormalWriter write, const char* name) {
  const std::vector<Sum> all = allSums();
  for (std::size_t first = 0; first < all.size(); first += CornerSums::count) {
    CornerSums block{};
    const std::size_t count = std::min(CornerSums::count, all.size() - first);
    for (std::size_t c = 0; c < count; ++c) {
      block.x[c] = all[first + c].x;
      block.y[c] = all[first + c].y;
      block.z[c] = all[first + c].z;
    }
    // A 7 in every component is no unit vector, so a corner the writer skips cannot pass.
    std::vector<Vector> out(count, Vector(7.0f));
    write(block, count, out.data());
    for (std::size_t c = 0; c < count; ++c) {
      const Sum& sum = all[first + c];
      ASSERT_EQ(bitsOf(out[c]), bitsOf(expectedUnit(sum))) << name << ", sum " << sum.x << " " << sum.y << " " << sum.z;
    }
  }
}

TEST(UnitNormals, EveryWriterGivesThePlainExpressionsBits) {
  static_assert(sizeof(Vector) == 12);
  // Keeps the hand-picked sums in whole groups of four, the width of the widest writer tested.
  ASSERT_EQ(sums.size() % 4, 0u);
  expectPlainBits(writeUnitNormalsSse2, "two lanes");
  // Running AVX instructions on a processor without them would abort the test program.
  if (__builtin_cpu_supports("avx"))
    expectPlainBits(writeUnitNormalsAvx, "four lanes");
  else
    GTEST_LOG_(INFO) << "this processor has no AVX: the four-lane writer is not run";
  expectPlainBits(unitNormalWriter(), "the processor's choice");
}

TEST(UnitNormals, WritesOnlyTheCornersAskedFor) {
  CornerSums block{};
  // Each sum is (0, 0, 2) with length 2, so the first eight results are (0, 0, 1). The other four
  // must still hold the 7 they started with.
  for (std::size_t c = 0; c < 8; ++c) block.z[c] = 2.0;
  std::vector<Vector> out(12, Vector(7.0f));
  unitNormalWriter()(block, 8, out.data());
  for (std::size_t c = 0; c < 12; ++c) EXPECT_EQ(out[c], c < 8 ? Vector(0.0f, 0.0f, 1.0f) : Vector(7.0f)) << c;
}

}  // namespace
