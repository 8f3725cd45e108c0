// Growing zero-filled blocks: the content stays, the added bytes read as zero, whether the block grows where it is, has
// to move, or starts small, and however its size compares with the size it was asked to be mapped from. A mid-sized
// block comes with its pages present. A released mapped block is kept, within a limit, for the next block of its size,
// joined with the kept blocks beside it, its pages given back at once when asked. Vectors over the large-array
// allocator behave as vectors; zeroed arrays read as zeros, small, mid-sized or mapped.
#include "utils/memory/LargeArrayMemory.h"

#include "utils/memory/LargeArrayAllocator.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/os/Road.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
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
    uint64_t mapFrom;
  };
  const Case cases[] = {
      // Small to small, small to mapped, mapped to mapped across and within one huge page.
      {1000, 5000, LargeArrayMemory::mappedFrom},
      {MiB, 9 * MiB, LargeArrayMemory::mappedFrom},
      {5 * MiB, 21 * MiB, LargeArrayMemory::mappedFrom},
      {5 * MiB + 4, 5 * MiB + 100, LargeArrayMemory::mappedFrom},
      // Mapped although smaller than the usual mapping size: the large-array allocator's threshold, and a block
      // mapped whatever its size.
      {2 * MiB, 3 * MiB, MiB},
      {4096, 8192, 0},
      // From the C heap although larger than the usual mapping size.
      {5 * MiB, 6 * MiB, UINT64_MAX},
  };
  for (const Case& c : cases) {
    LargeArrayMemory::Block block = LargeArrayMemory::allocateZeroed(c.from, c.mapFrom);
    EXPECT_EQ(block.mapped, c.from >= c.mapFrom) << c.from;
    fill(block.data, c.from);
    LargeArrayMemory::growZeroed(block, c.to);
    EXPECT_EQ(block.bytes, c.to);
    EXPECT_TRUE(holdsFillThenZeros(block.data, c.from, c.to)) << c.from << " to " << c.to;
    LargeArrayMemory::release(block);
    EXPECT_EQ(block.data, nullptr);
  }
}

TEST(LargeArrayMemory, ABlockThatCannotGrowWhereItIsMoves) {
  const uint64_t from = 6 * MiB, to = 40 * MiB;
  // A fresh mapping: the rest of a kept block cut to size would lie right after it.
  LargeArrayMemory::releaseKept();
  LargeArrayMemory::Block block = LargeArrayMemory::allocateZeroed(from);
  fill(block.data, from);
  // A mapping right after the block (which ends on a huge-page boundary) keeps it from growing in place.
  void* after = static_cast<char*>(block.data) + 6 * MiB;
  void* blocker = ::mmap(after, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  ASSERT_EQ(blocker, after);
  const void* before = block.data;
  LargeArrayMemory::growZeroed(block, to);
  EXPECT_NE(block.data, before);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % (2 * MiB), 0u);
  EXPECT_TRUE(holdsFillThenZeros(block.data, from, to));
  ::munmap(blocker, 4096);
  LargeArrayMemory::release(block);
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
    LargeArrayMemory::Block block = LargeArrayMemory::allocateZeroed(bytes);
    EXPECT_TRUE(allPagesPresent(block.data, bytes)) << "round " << round;
    EXPECT_TRUE(holdsFillThenZeros(block.data, 0, bytes)) << "round " << round;
    fill(block.data, bytes);
    LargeArrayMemory::release(block);
  }
}

// A small or mid-sized block for an array written in full comes from the C heap uncleared, a mid-sized one with
// its pages present; it still grows with zeros after what was written.
TEST(LargeArrayMemory, ASmallBlockForOverwriteGrowsWithZeros) {
  for (const uint64_t bytes : {uint64_t(1000), 3 * LargeArrayMemory::populatedFrom + 100}) {
    LargeArrayMemory::Block block = LargeArrayMemory::allocateForOverwrite(bytes);
    EXPECT_FALSE(block.mapped) << bytes;
    if (bytes >= LargeArrayMemory::populatedFrom) {
      EXPECT_TRUE(allPagesPresent(block.data, bytes)) << bytes;
    }
    fill(block.data, bytes);
    LargeArrayMemory::growZeroed(block, 2 * bytes);
    EXPECT_TRUE(holdsFillThenZeros(block.data, bytes, 2 * bytes)) << bytes;
    LargeArrayMemory::release(block);
  }
}

// A released mapped block is kept and handed out again for a block of at most its mapped size, and grown for a
// larger one: cleared for allocateZeroed, holding its last content for allocateForOverwrite; either way the rest
// of its mapping is zero, so the block still grows with zeros. A smaller block leaves the rest of the kept one
// kept.
TEST(LargeArrayMemory, AReleasedMappedBlockIsKeptForTheSameSize) {
  if (!OS::linuxRoad())
    GTEST_SKIP() << "pages do not move on the POSIX road: a kept block is not grown into a larger one";
  LargeArrayMemory::releaseKept();
  struct Case {
    uint64_t first;
    uint64_t again;
    bool overwrite;
    bool sameBlock;
    uint64_t filledAfter;  // the first bytes of the block that still hold what fill wrote
    uint64_t keptAfter;    // the bytes still kept once the second block is made
  };
  const Case cases[] = {
      {9 * MiB, 9 * MiB, false, true, 0, 0},
      {9 * MiB, 9 * MiB + 4096, false, true, 0, 0},
      {9 * MiB + 4096, 9 * MiB, true, true, 9 * MiB, 0},
      {13 * MiB, 5 * MiB, true, true, 5 * MiB, 8 * MiB},
      {9 * MiB, 13 * MiB, false, false, 0, 0},
      {9 * MiB, 13 * MiB, true, false, 9 * MiB, 0},
  };
  for (const Case& c : cases) {
    LargeArrayMemory::Block block = LargeArrayMemory::allocateZeroed(c.first);
    fill(block.data, c.first);
    const void* before = block.data;
    LargeArrayMemory::release(block);
    LargeArrayMemory::Block again =
        c.overwrite ? LargeArrayMemory::allocateForOverwrite(c.again) : LargeArrayMemory::allocateZeroed(c.again);
    if (c.sameBlock) {
      EXPECT_EQ(again.data, before) << c.first << " then " << c.again;
    }
    EXPECT_EQ(LargeArrayMemory::keptBytes(), c.keptAfter) << c.first << " then " << c.again;
    const uint64_t grown = c.again + MiB / 2;
    LargeArrayMemory::growZeroed(again, grown);
    EXPECT_TRUE(holdsFillThenZeros(again.data, c.filledAfter, grown)) << c.first << " then " << c.again;
    LargeArrayMemory::release(again);
    LargeArrayMemory::releaseKept();
  }
}

// How many pages of the range are resident.
size_t residentPages(const void* data, uint64_t bytes) {
  std::vector<unsigned char> pages((bytes + 4095) / 4096);
  if (::mincore(const_cast<void*>(data), bytes, pages.data()) != 0) return SIZE_MAX;
  return size_t(std::count_if(pages.begin(), pages.end(), [](unsigned char page) { return page & 1u; }));
}

// A mapped block whose pages are released is kept as any released block (whole again with the rest of a kept block
// it was cut from), but none of its pages stays resident, and it comes back zero-filled; one from the C heap is
// freed. A zeroed array whose pages are released is empty.
TEST(LargeArrayMemory, ABlockWhosePagesAreReleasedKeepsNoneResident) {
  struct Case {
    uint64_t keptBefore;
    uint64_t bytes;
    uint64_t keptAfter;
  };
  for (const Case& c : {Case{0, 9 * MiB, 10 * MiB}, Case{13 * MiB, 5 * MiB, 14 * MiB}, Case{0, MiB, 0}}) {
    LargeArrayMemory::releaseKept();
    if (c.keptBefore > 0) {
      LargeArrayMemory::Block kept = LargeArrayMemory::allocateForOverwrite(c.keptBefore);
      LargeArrayMemory::release(kept);
    }
    LargeArrayMemory::Block block = LargeArrayMemory::allocateForOverwrite(c.bytes);
    fill(block.data, c.bytes);
    const bool mappedOnItsOwn = block.mapped;
    const void* const data = block.data;
    LargeArrayMemory::releasePages(block);
    EXPECT_EQ(block.data, nullptr) << c.bytes;
    EXPECT_EQ(LargeArrayMemory::keptBytes(), c.keptAfter) << c.bytes;
    if (!mappedOnItsOwn) continue;
    EXPECT_EQ(residentPages(data, c.bytes), 0u) << c.bytes;
    LargeArrayMemory::Block again = LargeArrayMemory::allocateForOverwrite(c.bytes);
    EXPECT_EQ(again.data, data) << c.bytes;
    EXPECT_TRUE(holdsFillThenZeros(again.data, 0, c.bytes)) << c.bytes;
    LargeArrayMemory::release(again);
  }
  LargeArrayMemory::releaseKept();
  ZeroedArray<uint32_t> array(4 * MiB);
  array.releasePages();
  EXPECT_TRUE(array.empty());
  LargeArrayMemory::releaseKept();
}

// The kept blocks hold at most keptAtMost bytes: the oldest go first, and a larger block is not kept at all. A
// block larger than every kept one takes the pages of kept blocks, the largest first, and holds what was written
// there; fresh pages fill only the rest. Before fresh pages are mapped, the oldest kept blocks go back, at least as
// many bytes as are mapped (or all), however much more was held before.
TEST(LargeArrayMemory, KeptBlocksStayWithinTheirLimit) {
  if (!OS::linuxRoad())
    GTEST_SKIP() << "pages do not move on the POSIX road: kept blocks are not joined into larger ones";
  LargeArrayMemory::releaseKept();
  const uint64_t half = LargeArrayMemory::keptAtMost / 2;
  LargeArrayMemory::Block blocks[3] = {LargeArrayMemory::allocateForOverwrite(half),
                                       LargeArrayMemory::allocateForOverwrite(half),
                                       LargeArrayMemory::allocateForOverwrite(half)};
  LargeArrayMemory::Block tooLarge = LargeArrayMemory::allocateForOverwrite(LargeArrayMemory::keptAtMost + 1);
  LargeArrayMemory::release(tooLarge);
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 0u);
  for (LargeArrayMemory::Block& block : blocks) LargeArrayMemory::release(block);
  EXPECT_EQ(LargeArrayMemory::keptBytes(), LargeArrayMemory::keptAtMost);
  // A block 4 MiB larger than either kept half takes one of them and 4 MiB of the other, with no fresh pages.
  LargeArrayMemory::Block larger = LargeArrayMemory::allocateForOverwrite(half + 4 * MiB);
  EXPECT_EQ(LargeArrayMemory::keptBytes(), half - 4 * MiB);
  LargeArrayMemory::release(larger);
  LargeArrayMemory::releaseKept();

  // Kept blocks of 4 and 8 MiB, the larger written; a block of 20 MiB takes the pages of both, the larger first,
  // and 8 MiB of fresh ones.
  LargeArrayMemory::Block small = LargeArrayMemory::allocateZeroed(4 * MiB);
  LargeArrayMemory::Block large = LargeArrayMemory::allocateZeroed(8 * MiB);
  fill(large.data, 8 * MiB);
  LargeArrayMemory::release(small);
  LargeArrayMemory::release(large);
  ASSERT_EQ(LargeArrayMemory::keptBytes(), 12 * MiB);
  LargeArrayMemory::Block grown = LargeArrayMemory::allocateForOverwrite(20 * MiB);
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 0u);
  EXPECT_TRUE(holdsFillThenZeros(grown.data, 8 * MiB, 20 * MiB));
  LargeArrayMemory::release(grown);
  ASSERT_EQ(LargeArrayMemory::keptBytes(), 20 * MiB);
  LargeArrayMemory::Block cleared = LargeArrayMemory::allocateZeroed(30 * MiB);
  EXPECT_TRUE(holdsFillThenZeros(cleared.data, 0, 30 * MiB));
  LargeArrayMemory::release(cleared);
  LargeArrayMemory::releaseKept();
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 0u);

  // Kept blocks of 16, 8 and 4 MiB (oldest first), each written. A block of 20 MiB takes the 16 MiB one and the
  // 4 MiB one, which covers the rest: the 8 MiB one stays whole. Its bytes are those the two blocks held, in order.
  LargeArrayMemory::Block held[3] = {LargeArrayMemory::allocateZeroed(16 * MiB),
                                     LargeArrayMemory::allocateZeroed(8 * MiB),
                                     LargeArrayMemory::allocateZeroed(4 * MiB)};
  for (LargeArrayMemory::Block& block : held) {
    std::memset(block.data, int(block.bytes / MiB), block.bytes);
    LargeArrayMemory::release(block);
  }
  LargeArrayMemory::Block partly = LargeArrayMemory::allocateForOverwrite(20 * MiB);
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 8 * MiB);
  const auto* bytes = static_cast<const unsigned char*>(partly.data);
  EXPECT_TRUE(std::all_of(bytes, bytes + 16 * MiB, [](unsigned char b) { return b == 16; }));
  EXPECT_TRUE(std::all_of(bytes + 16 * MiB, bytes + 20 * MiB, [](unsigned char b) { return b == 4; }));
  LargeArrayMemory::release(partly);
  // The block released is kept whole, and a block of 28 MiB takes it and the 8 MiB one: nothing fresh, nothing
  // left kept.
  ASSERT_EQ(LargeArrayMemory::keptBytes(), 28 * MiB);
  LargeArrayMemory::Block joined = LargeArrayMemory::allocateZeroed(28 * MiB);
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 0u);
  EXPECT_TRUE(holdsFillThenZeros(joined.data, 0, 28 * MiB));
  LargeArrayMemory::release(joined);
  LargeArrayMemory::releaseKept();
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 0u);
}

// The bytes of the process's memory that the kernel may take back when it runs short; -1 when it does not say.
long long lazyFreeBytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string field;
  long long kib = 0;
  while (rollup >> field)
    if (field == "LazyFree:" && rollup >> kib) return kib * 1024;
  return -1;
}

// A kept block's pages, written all over by its last array, are the kernel's to take back when it runs short; until
// it does, the block is handed out again as it was.
TEST(LargeArrayMemory, AKeptBlockIsTheKernelsToTakeBack) {
  if (!OS::linuxRoad()) GTEST_SKIP() << "POSIX cannot give pages to the system to take back later (MADV_FREE)";
  LargeArrayMemory::releaseKept();
  if (lazyFreeBytes() < 0) GTEST_SKIP() << "the kernel does not count memory it may take back";
  LargeArrayMemory::Block block = LargeArrayMemory::allocateForOverwrite(16 * MiB);
  fill(block.data, 16 * MiB);
  const void* const before = block.data;
  const long long lazyBefore = lazyFreeBytes();
  LargeArrayMemory::release(block);
  EXPECT_GE(lazyFreeBytes() - lazyBefore, (long long)(16 * MiB));
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 16 * MiB);
  LargeArrayMemory::Block again = LargeArrayMemory::allocateZeroed(16 * MiB);
  EXPECT_EQ(again.data, before);
  EXPECT_TRUE(holdsFillThenZeros(again.data, 0, 16 * MiB));
  LargeArrayMemory::release(again);
  LargeArrayMemory::releaseKept();
}

// A kept block cut up by the smaller blocks of one piece of work is whole again once they are all released,
// whatever their order, so the next piece of work takes it whole instead of mapping fresh pages.
TEST(LargeArrayMemory, ABlockCutUpIsWholeAgainOnceItsPiecesAreReleased) {
  LargeArrayMemory::releaseKept();
  LargeArrayMemory::Block whole = LargeArrayMemory::allocateForOverwrite(24 * MiB);
  const void* const start = whole.data;
  LargeArrayMemory::release(whole);
  for (const bool firstGoesFirst : {true, false}) {
    LargeArrayMemory::Block first = LargeArrayMemory::allocateForOverwrite(8 * MiB);
    LargeArrayMemory::Block second = LargeArrayMemory::allocateForOverwrite(8 * MiB);
    EXPECT_EQ(LargeArrayMemory::keptBytes(), 8 * MiB);
    LargeArrayMemory::release(firstGoesFirst ? first : second);
    LargeArrayMemory::release(firstGoesFirst ? second : first);
    EXPECT_EQ(LargeArrayMemory::keptBytes(), 24 * MiB) << firstGoesFirst;
    LargeArrayMemory::Block again = LargeArrayMemory::allocateForOverwrite(24 * MiB);
    EXPECT_EQ(again.data, start) << firstGoesFirst;
    LargeArrayMemory::release(again);
  }
  LargeArrayMemory::releaseKept();
}

// Kept blocks of two mappings that lie side by side are joined too; the kernel cannot move such a block as one,
// so it grows by copying.
TEST(LargeArrayMemory, ABlockJoinedFromTwoMappingsStillGrows) {
  LargeArrayMemory::releaseKept();
  LargeArrayMemory::Block first = LargeArrayMemory::allocateForOverwrite(4 * MiB);
  LargeArrayMemory::Block second = LargeArrayMemory::allocateForOverwrite(4 * MiB);
  fill(first.data, 4 * MiB);
  fill(second.data, 4 * MiB);
  // Both blocks' pages moved side by side into a range that starts on a huge-page boundary, as blocks do.
  char* const range =
      static_cast<char*>(::mmap(nullptr, 10 * MiB, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  ASSERT_NE(range, MAP_FAILED);
  char* const start = range + (2 * MiB - reinterpret_cast<uintptr_t>(range) % (2 * MiB)) % (2 * MiB);
  for (LargeArrayMemory::Block* block : {&first, &second}) {
    char* const to = start + (block == &first ? 0 : 4 * MiB);
    ASSERT_EQ(::mremap(block->data, 4 * MiB, 4 * MiB, MREMAP_MAYMOVE | MREMAP_FIXED, to), to);
    block->data = to;
  }
  // The rest of the range, outside the blocks.
  if (start > range) ::munmap(range, std::size_t(start - range));
  if (start + 8 * MiB < range + 10 * MiB) ::munmap(start + 8 * MiB, std::size_t(range + 2 * MiB - start));
  LargeArrayMemory::release(first);
  LargeArrayMemory::release(second);
  ASSERT_EQ(LargeArrayMemory::keptBytes(), 8 * MiB);
  LargeArrayMemory::Block joined = LargeArrayMemory::allocateForOverwrite(8 * MiB);
  ASSERT_EQ(joined.data, start);
  fill(joined.data, 8 * MiB);
  LargeArrayMemory::growZeroed(joined, 40 * MiB);
  EXPECT_TRUE(holdsFillThenZeros(joined.data, 8 * MiB, 40 * MiB));
  LargeArrayMemory::release(joined);
  LargeArrayMemory::releaseKept();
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

// Elements dropped and made again without a value are zero, as in any vector, however they were dropped.
TEST(LargeArrayAllocator, ElementsMadeAgainAfterBeingDroppedAreZero) {
  struct Case {
    const char* how;
    void (*drop)(LargeArray<uint32_t>&);
  };
  const Case cases[] = {
      {"resize(0)", [](LargeArray<uint32_t>& words) { words.resize(0); }},
      {"clear()", [](LargeArray<uint32_t>& words) { words.clear(); }},
      {"pop_back()", [](LargeArray<uint32_t>& words) { words.pop_back(); }},
      {"resize(half)", [](LargeArray<uint32_t>& words) { words.resize(words.size() / 2); }},
  };
  for (const Case& c : cases)
    for (const std::size_t count : {std::size_t(1000), std::size_t(MiB / 4), std::size_t(5 * MiB + 3)}) {
      LargeArray<uint32_t> words(count);
      std::fill(words.begin(), words.end(), 7u);
      c.drop(words);
      const std::size_t kept = words.size();
      words.resize(count);
      EXPECT_EQ(std::count(words.begin() + std::ptrdiff_t(kept), words.end(), 0u), std::ptrdiff_t(count - kept))
          << c.how << ", " << count << " words";
    }
}

TEST(ZeroedArray, StartsAsZerosAndMovesItsStorage) {
  for (const std::size_t count :
       {std::size_t(0), std::size_t(1000), std::size_t(50000), std::size_t(MiB / 4), std::size_t(5 * MiB + 3)}) {
    ZeroedArray<uint32_t> words(count);
    ASSERT_EQ(words.size(), count);
    EXPECT_TRUE(holdsFillThenZeros(words.data(), 0, count * 4)) << count << " words";
    fill(words.data(), count * 4);
    const uint32_t* storage = words.data();
    ZeroedArray<uint32_t> moved(std::move(words));
    EXPECT_EQ(moved.data(), storage);
    EXPECT_EQ(words.size(), 0u);
    EXPECT_TRUE(holdsFillThenZeros(moved.data(), count * 4, count * 4)) << count << " words";
    words = ZeroedArray<uint32_t>(count / 2);
    EXPECT_TRUE(holdsFillThenZeros(words.data(), 0, count / 2 * 4)) << count / 2 << " words";
  }
}

}  // namespace
