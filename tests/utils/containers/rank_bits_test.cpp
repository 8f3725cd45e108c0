// The rank bit vector: each position's bit, the four bits from a position on across a word's end, and the count of
// set bits before a position, against values worked out by hand and against a plain count over several words.
#include "utils/containers/RankBits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

RankBits rankBitsOf(std::initializer_list<std::uint64_t> words) {
  ZeroedArray<std::uint64_t> array(words.size());
  std::size_t w = 0;
  for (const std::uint64_t word : words) array[w++] = word;
  return RankBits(std::move(array));
}

// Word 0 sets positions 0, 1 and 3; word 1 sets positions 64 and 127.
TEST(RankBits, CountsTheBitsBeforeAPositionAcrossWords) {
  const RankBits bits = rankBitsOf({0b1011u, (std::uint64_t(1) << 63) | 1u});
  EXPECT_EQ(bits.size(), 128u);
  struct Case {
    std::uint64_t position;
    bool set;
    std::uint32_t rank;
    unsigned fourFrom;
  };
  const Case cases[] = {
      {0, true, 0, 0b1011},  {1, true, 1, 0b0101},   {2, false, 2, 0b0010},  {3, true, 2, 0b0001},
      {4, false, 3, 0b0000}, {61, false, 3, 0b1000}, {62, false, 3, 0b0100}, {63, false, 3, 0b0010},
      {64, true, 3, 0b0001}, {65, false, 4, 0b0000}, {126, false, 4, 0b10},  {127, true, 4, 0b1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits.test(c.position), c.set) << "position " << c.position;
    EXPECT_EQ(bits.rank(c.position), c.rank) << "position " << c.position;
    EXPECT_EQ(bits.fourFrom(c.position), c.fourFrom) << "position " << c.position;
  }
}

// Words empty, full and random, with runs across their ends: every position against a plain count.
TEST(RankBits, EveryPositionAgreesWithAPlainCount) {
  std::mt19937_64 random(7);
  const std::vector<std::vector<std::uint64_t>> cases = {
      {0},
      {~std::uint64_t(0), ~std::uint64_t(0), 0, ~std::uint64_t(0)},
      {0x8000000000000000u, 0x7u, 0xf000000000000000u, 0x1u},
      {random(), random(), random(), random(), random(), random(), random()},
  };
  for (const std::vector<std::uint64_t>& words : cases) {
    ZeroedArray<std::uint64_t> array(words.size());
    for (std::size_t w = 0; w < words.size(); ++w) array[w] = words[w];
    const RankBits bits(std::move(array));
    auto plainBit = [&](std::uint64_t i) { return i < 64 * words.size() && (words[i / 64] >> (i % 64) & 1u) != 0; };
    std::uint32_t before = 0;
    for (std::uint64_t i = 0; i < bits.size(); ++i) {
      ASSERT_EQ(bits.rank(i), before) << "position " << i << " of " << words.size() << " words";
      ASSERT_EQ(bits.test(i), plainBit(i)) << "position " << i;
      unsigned four = 0;
      for (unsigned k = 0; k < 4; ++k) four |= unsigned(plainBit(i + k)) << k;
      ASSERT_EQ(bits.fourFrom(i), four) << "position " << i;
      before += plainBit(i);
    }
  }
}

TEST(RankBits, APositionPastTheBitsBreaksAnInvariantInTheCheckedBuild) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const RankBits bits = rankBitsOf({1u});
  EXPECT_EQ(bits.rank(63), 1u);
  EXPECT_DEATH(bits.rank(64), "invariant broken: a position lies within the bits");
}

}  // namespace
