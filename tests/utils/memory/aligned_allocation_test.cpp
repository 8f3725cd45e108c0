#include "utils/memory/AlignedAllocation.h"
#include "utils/memory/AlignedVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

// Under the sanitizers an impossible malloc must come back as null, as the system allocator's does, rather than
// end the test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace {

struct AllocationCase {
  uint64_t size;
  uint64_t alignment;
};

class AlignedMallocCases : public testing::TestWithParam<AllocationCase> {};

TEST_P(AlignedMallocCases, GivesAlignedUsableStorage) {
  const AllocationCase c = GetParam();
  void* p = alignedMalloc(c.size, c.alignment);
  ASSERT_NE(p, nullptr);
  const uint64_t alignment = c.alignment > 0 ? c.alignment : 1;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
  // Every requested byte is writable; the sanitizer reports any byte outside the block, and a free of the
  // wrong block start.
  std::memset(p, 0xAB, c.size);
  alignedFree(p);
}

INSTANTIATE_TEST_SUITE_P(AlignedAllocation, AlignedMallocCases,
                         testing::Values(AllocationCase{100, 64}, AllocationCase{0, 64}, AllocationCase{1, 16},
                                         AllocationCase{48, 16}, AllocationCase{7, 4}, AllocationCase{5, 8},
                                         AllocationCase{3, 2}, AllocationCase{3, 1}, AllocationCase{3, 0},
                                         AllocationCase{4096, 4096}, AllocationCase{10, 1u << 20}));

TEST(AlignedAllocation, FreeOfNullDoesNothing) { alignedFree(nullptr); }

TEST(AlignedAllocation, ImpossibleRequestsThrowInsteadOfReturningNull) {
  // More than any allocator can give.
  EXPECT_THROW(alignedMalloc(uint64_t(1) << 62, 16), std::bad_alloc);
  // Sizes whose padding would wrap around to a tiny block.
  EXPECT_THROW(alignedMalloc(std::numeric_limits<uint64_t>::max() - 8, 64), std::bad_alloc);
  EXPECT_THROW(alignedMalloc(std::numeric_limits<uint64_t>::max(), 1), std::bad_alloc);
  // An alignment whose distance to the block start could not be recorded.
  EXPECT_THROW(alignedMalloc(16, uint64_t(1) << 31), std::bad_alloc);
}

// A transform-path-like frame: a plain record that must sit on 16 bytes.
struct alignas(16) Frame {
  float values[4];
  double time;
};

Frame makeFrame(float base) { return Frame{{base, base + 1, base + 2, base + 3}, base * 10.0}; }

void expectFrame(const Frame& f, float base) {
  EXPECT_EQ(f.values[0], base);
  EXPECT_EQ(f.values[3], base + 3);
  EXPECT_EQ(f.time, base * 10.0);
}

AlignedVector<Frame> framesFrom(float first, size_t count) {
  AlignedVector<Frame> v;
  v.resize(count);
  for (size_t i = 0; i < count; ++i) v[i] = makeFrame(first + static_cast<float>(i));
  return v;
}

TEST(AlignedVector, StartsEmptyWithoutStorage) {
  AlignedVector<Frame> v;
  EXPECT_EQ(v.size(), 0u);
  EXPECT_EQ(v.capacity(), 0u);
  EXPECT_EQ(v.data(), nullptr);
}

TEST(AlignedVector, ResizeGrowsToExactlyTheRequestAndKeepsElements) {
  AlignedVector<Frame> v = framesFrom(1, 2);
  v.resize(5);
  EXPECT_EQ(v.size(), 5u);
  EXPECT_EQ(v.capacity(), 5u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % 16, 0u);
  expectFrame(v[0], 1);
  expectFrame(v[1], 2);

  const Frame* storage = v.data();
  v.resize(2);
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(v.capacity(), 5u);
  EXPECT_EQ(v.data(), storage);
  expectFrame(v[1], 2);
}

TEST(AlignedVector, SelfAssignmentLeavesItUnchanged) {
  AlignedVector<Frame> v = framesFrom(1, 3);
  const Frame* storage = v.data();
  AlignedVector<Frame>& same = v;
  v = same;
  EXPECT_EQ(v.size(), 3u);
  EXPECT_EQ(v.data(), storage);
  expectFrame(v[2], 3);
}

TEST(AlignedVector, AssignmentReusesStorageWhenTheCapacitySuffices) {
  AlignedVector<Frame> v = framesFrom(100, 5);
  const Frame* storage = v.data();
  v = framesFrom(1, 3);
  EXPECT_EQ(v.size(), 3u);
  EXPECT_EQ(v.capacity(), 5u);
  EXPECT_EQ(v.data(), storage);
  expectFrame(v[0], 1);
  expectFrame(v[2], 3);
}

TEST(AlignedVector, AssignmentTakesExactStorageWhenItMustGrow) {
  AlignedVector<Frame> v = framesFrom(100, 2);
  v = framesFrom(1, 4);
  EXPECT_EQ(v.size(), 4u);
  EXPECT_EQ(v.capacity(), 4u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % 16, 0u);
  expectFrame(v[3], 4);
}

TEST(AlignedVector, CopiesAreIndependent) {
  const AlignedVector<Frame> original = framesFrom(1, 2);
  AlignedVector<Frame> copy(original);
  copy[0] = makeFrame(50);
  expectFrame(original[0], 1);
  expectFrame(copy[0], 50);
  EXPECT_NE(copy.data(), original.data());
}

}  // namespace
