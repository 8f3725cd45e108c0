// The checked build: a broken invariant stops the program with a line naming it, a holding one costs one look at its
// condition, and a build without the checks never evaluates them. Storage handed out for overwriting reads as the
// fill pattern there, whichever way the memory came (the C heap, fresh pages, pages kept from an earlier array), while
// zeroed storage still reads as zeros.
#include "utils/errors/Check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "utils/errors/check_compiled_out.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/memory/ZeroedArray.h"

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

int checkedTwice(int value) {
  ZV_CHECK(value >= 0 && value < 4, "the value is within the table");
  return value * 2;
}

TEST(CheckedBuild, ABrokenInvariantAbortsNamingIt) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(checkedTwice(3), 6);
  EXPECT_DEATH(
      checkedTwice(4),
      "invariant broken: the value is within the table \\(value >= 0 && value < 4\\) at .*check_test.cpp:[0-9]+");
}

TEST(CheckedBuild, AHoldingInvariantIsLookedAtOnce) {
  int evaluated = 0;
  ZV_CHECK(++evaluated > 0, "the count grows");
  EXPECT_EQ(evaluated, Zorvan::checkedBuild ? 1 : 0);
}

TEST(CheckedBuild, WithoutTheChecksAnInvariantIsNeverEvaluated) {
  int evaluated = 0;
  EXPECT_EQ(brokenCheckWithoutChecks(evaluated), 0);
}

// Every entry of the array holds the bytes given.
template <class T>
::testing::AssertionResult everyEntryHolds(const ZeroedArray<T>& array, unsigned char byte) {
  T expected;
  std::memset(&expected, byte, sizeof expected);
  for (std::size_t i = 0; i < array.size(); ++i)
    if (std::memcmp(&array[i], &expected, sizeof expected) != 0)
      return ::testing::AssertionFailure() << "entry " << i << " of " << array.size() << " differs";
  return ::testing::AssertionSuccess();
}

TEST(CheckedBuild, StorageForOverwritingReadsAsThePattern) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  // 0xFE bytes: far beyond any index, and a huge negative number.
  std::uint32_t index;
  float value;
  std::memset(&index, Zorvan::unwrittenByte, sizeof index);
  std::memset(&value, Zorvan::unwrittenByte, sizeof value);
  EXPECT_EQ(index, 0xFEFEFEFEu);
  EXPECT_LT(value, -1e38f);

  LargeArrayMemory::releaseKept();
  // Small and mid-sized from the C heap, a mapped block of fresh (zero) pages, and the same size again on the
  // pages kept from it, which were written with zeros.
  for (const std::size_t count : {std::size_t(10), std::size_t(100000), 3 * MiB, 3 * MiB}) {
    ZeroedArray<std::uint32_t> unwritten = ZeroedArray<std::uint32_t>::forOverwrite(count);
    EXPECT_TRUE(everyEntryHolds(unwritten, Zorvan::unwrittenByte)) << count;
    std::memset(unwritten.data(), 0, count * sizeof(std::uint32_t));
  }
  const ZeroedArray<float> floats = ZeroedArray<float>::forOverwrite(1000);
  EXPECT_TRUE(everyEntryHolds(floats, Zorvan::unwrittenByte));
  LargeArrayMemory::releaseKept();
}

TEST(CheckedBuild, ZeroedStorageStillReadsAsZeros) {
  LargeArrayMemory::releaseKept();
  for (const std::size_t count : {std::size_t(10), std::size_t(100000), 3 * MiB}) {
    ZeroedArray<std::uint32_t> overwritten = ZeroedArray<std::uint32_t>::forOverwrite(count);
    std::memset(overwritten.data(), 0xAB, count * sizeof(std::uint32_t));
    overwritten = ZeroedArray<std::uint32_t>();
    const ZeroedArray<std::uint32_t> zeroed(count);
    EXPECT_TRUE(everyEntryHolds(zeroed, 0)) << count;
  }
  LargeArrayMemory::releaseKept();
}

}  // namespace
