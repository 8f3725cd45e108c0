// Growing zero-filled blocks: the content stays, the added bytes read as zero, whether the block grows where it
// is, has to move, or starts small. A mid-sized block comes with its pages present. Vectors over the large-array
// allocator read as zeros where nothing was written, small, mid-sized or mapped.
#include "utils/LargeArrayMemory.h"

#include "utils/LargeArrayAllocator.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t MiB = uint64_t(1) << 20;

void fill(void* block, uint64_t bytes) {
  auto* words = static_cast<uint32_t*>(block);
  for (uint64_t i = 0; i < bytes / 4; ++i) words[i] = static_cast<uint32_t>(i * 2654435761u);
}

// The first bytes hold what fill wrote, the rest up to grown_bytes is zero.
::testing::AssertionResult holdsFillThenZeros(const void* block, uint64_t filled_bytes, uint64_t grown_bytes) {
  const auto* words = static_cast<const uint32_t*>(block);
  for (uint64_t i = 0; i < filled_bytes / 4; ++i)
    if (words[i] != static_cast<uint32_t>(i * 2654435761u))
      return ::testing::AssertionFailure() << "word " << i << " changed";
  for (uint64_t i = filled_bytes / 4; i < grown_bytes / 4; ++i)
    if (words[i] != 0) return ::testing::AssertionFailure() << "word " << i << " is not zero";
  return ::testing::AssertionSuccess();
}

TEST(LargeArrayMemory, GrowingKeepsTheContentAndAddsZeros) {
  struct Case {
    uint64_t from;
    uint64_t to;
  };
  // Small to small, small to mapped, mapped to mapped across and within one huge page.
  const Case cases[] = {{1000, 5000}, {MiB, 9 * MiB}, {5 * MiB, 21 * MiB}, {5 * MiB + 4, 5 * MiB + 100}};
  for (const Case& c : cases) {
    void* block = LargeArrayMemory::allocateZeroed(c.from);
    fill(block, c.from);
    block = LargeArrayMemory::growZeroed(block, c.from, c.to);
    EXPECT_TRUE(holdsFillThenZeros(block, c.from, c.to)) << c.from << " to " << c.to;
    LargeArrayMemory::release(block, c.to);
  }
}

TEST(LargeArrayMemory, ABlockThatCannotGrowWhereItIsMoves) {
  const uint64_t from = 6 * MiB, to = 40 * MiB;
  void* block = LargeArrayMemory::allocateZeroed(from);
  fill(block, from);
  // A mapping right after the block (which ends on a huge-page boundary) keeps it from growing in place.
  void* after = static_cast<char*>(block) + 6 * MiB;
  void* blocker = ::mmap(after, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  ASSERT_EQ(blocker, after);
  void* grown = LargeArrayMemory::growZeroed(block, from, to);
  EXPECT_NE(grown, block);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % (2 * MiB), 0u);
  EXPECT_TRUE(holdsFillThenZeros(grown, from, to));
  ::munmap(blocker, 4096);
  LargeArrayMemory::release(grown, to);
}

// Whether every whole page of the block is present.
::testing::AssertionResult allPagesPresent(const void* block, uint64_t bytes) {
  const uintptr_t page = 4096;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  std::vector<unsigned char> present((end - start) / page);
  if (::mincore(reinterpret_cast<void*>(start), end - start, present.data()) != 0)
    return ::testing::AssertionFailure() << "mincore failed";
  for (std::size_t i = 0; i < present.size(); ++i)
    if ((present[i] & 1) == 0) return ::testing::AssertionFailure() << "page " << i << " is not present";
  return ::testing::AssertionSuccess();
}

TEST(LargeArrayMemory, AMidSizedBlockComesWithItsPagesPresentAndZero) {
  // Handed out, written all over and released, then asked for again: the pooled memory comes back zero.
  const uint64_t bytes = 3 * LargeArrayMemory::populatedFrom + 100;
  for (int round = 0; round < 2; ++round) {
    void* block = LargeArrayMemory::allocateZeroed(bytes);
    EXPECT_TRUE(allPagesPresent(block, bytes)) << "round " << round;
    EXPECT_TRUE(holdsFillThenZeros(block, 0, bytes)) << "round " << round;
    fill(block, bytes);
    LargeArrayMemory::release(block, bytes);
  }
}

TEST(LargeArrayAllocator, ElementsMadeWithoutAValueAreZero) {
  // Small, mid-sized, just at the mapping size, and across several huge pages; each resized to twice its size.
  for (const std::size_t count :
       {std::size_t(1000), std::size_t(50000), std::size_t(MiB / 4), std::size_t(5 * MiB + 3)}) {
    LargeArray<uint32_t> words(count);
    ASSERT_EQ(words.size(), count);
    fill(words.data(), count * 4);
    words.resize(2 * count);
    EXPECT_TRUE(holdsFillThenZeros(words.data(), count * 4, 2 * count * 4)) << count << " words";
    const LargeArray<uint32_t> sevens(count, 7u);
    EXPECT_EQ(std::count(sevens.begin(), sevens.end(), 7u), std::ptrdiff_t(count));
  }
}

}  // namespace
