#include "utils/containers/ScratchArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "utils/errors/Check.h"

using Zorvan::ScratchArray;

namespace {

template <class T>
std::vector<T> elementsOf(const ScratchArray<T>& array) {
  std::vector<T> out;
  for (uint64_t i = 0; i < array.size(); ++i) out.push_back(array[i]);
  return out;
}

// The array writes into the room it was lent until it is full; the next element moves it to a block of its own
// (64 elements, or twice the room when that is more), which holds what the room held. The room is not written
// again.
TEST(ScratchArray, FillsTheLentRoomThenMovesToABlockOfItsOwn) {
  uint32_t room[4] = {9, 9, 9, 9};
  ScratchArray<uint32_t> array;
  array.startIn(room, 4);
  EXPECT_EQ(array.capacity(), 4u);
  for (uint32_t v : {1u, 2u, 3u, 4u}) array.push_back(v);
  EXPECT_EQ(std::vector<uint32_t>(room, room + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(array.capacity(), 4u);

  array.push_back(5);
  EXPECT_EQ(array.capacity(), 64u);
  array.resize(7);
  EXPECT_EQ(elementsOf(array), (std::vector<uint32_t>{1, 2, 3, 4, 5, 0, 0}));
  EXPECT_EQ(std::vector<uint32_t>(room, room + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
}

// Without a room the first element makes a block of 64; each growth after that doubles it, or takes what reserve
// asks for. resize only grows, the added elements zero; a move takes the elements and leaves the other empty.
TEST(ScratchArray, GrowsByDoublingKeepsItsElementsAndMoves) {
  struct Case {
    uint32_t pushes;
    uint64_t capacity;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{129, 256}}) {
    ScratchArray<uint16_t> array;
    for (uint32_t i = 0; i < c.pushes; ++i) array.push_back(uint16_t(i));
    EXPECT_EQ(array.capacity(), c.capacity) << c.pushes;
    ASSERT_EQ(array.size(), c.pushes);
    for (uint32_t i = 0; i < c.pushes; ++i) ASSERT_EQ(array[i], uint16_t(i)) << c.pushes;
  }

  ScratchArray<uint16_t> array;
  array.reserve(1000);
  EXPECT_EQ(array.capacity(), 1000u);
  EXPECT_TRUE(array.empty());
  array.push_back(7);
  array.resize(3);
  array.resize(2);
  EXPECT_EQ(elementsOf(array), (std::vector<uint16_t>{7, 0, 0}));

  ScratchArray<uint16_t> moved(std::move(array));
  EXPECT_EQ(elementsOf(moved), (std::vector<uint16_t>{7, 0, 0}));
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(array.capacity(), 0u);
}

TEST(ScratchArray, ReadingAnEntryNotYetWrittenBreaksAnInvariant) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uint32_t room[2] = {};
  ScratchArray<uint32_t> array;
  array.startIn(room, 2);
  array.push_back(1);
  EXPECT_EQ(array[0], 1u);
  EXPECT_DEATH(array[1], "invariant broken: an entry is read only once written");
}

}  // namespace
