#include "utils/containers/InPlaceAppend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "utils/containers/ZorvanVector.h"
#include "utils/errors/Check.h"

namespace {

std::vector<uint32_t> elementsOf(const Zorvan::Vector<uint32_t>& array) {
  return std::vector<uint32_t>(array.data(), array.data() + array.size());
}

// Appending one by one grows the array as its own push_back would: from nothing to one, then by one and a half
// times or to what is needed, whichever is more (1, 2, 3, 4, 6, 9, 13, ...).
TEST(InPlaceAppend, GrowsAsTheArraysOwnPushBack) {
  struct Case {
    uint32_t pushes;
    uint64_t capacity;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 6}, Case{7, 9},
                        Case{10, 13}, Case{14, 19}}) {
    Zorvan::Vector<uint32_t> array;
    {
      InPlaceAppend<uint32_t> append(array);
      for (uint32_t i = 0; i < c.pushes; ++i) append.push_back(10 + i);
      EXPECT_EQ(append.size(), c.pushes);
    }
    EXPECT_EQ(array.size(), c.pushes) << c.pushes;
    EXPECT_EQ(array.capacity(), c.capacity) << c.pushes;
    for (uint32_t i = 0; i < c.pushes; ++i) EXPECT_EQ(array.data()[i], 10 + i);
  }
}

// A loop of its own writes into the room past the end and says how many it wrote; the array takes them when the
// appender settles, and a slot the loop counted but did not write reads as zero.
TEST(InPlaceAppend, ALoopWritesIntoTheRoomAndTheArrayTakesItOnSettling) {
  Zorvan::Vector<uint32_t> array;
  array.push_back(1);
  InPlaceAppend<uint32_t> append(array);
  append.reserveRoom(5);
  ASSERT_GE(append.room(), 5u);
  uint32_t* out = append.end();
  out[0] = 2;
  out[2] = 4;
  append.added(3);
  EXPECT_EQ(append.size(), 4u);
  EXPECT_EQ(append[2], 0u);
  EXPECT_EQ(array.size(), 1u);
  append.settle();
  EXPECT_EQ(elementsOf(array), (std::vector<uint32_t>{1, 2, 0, 4}));
  // Others append in between; the appender goes on after what they added.
  array.push_back(5);
  append.take();
  append.push_back(6);
  append.settle();
  EXPECT_EQ(elementsOf(array), (std::vector<uint32_t>{1, 2, 0, 4, 5, 6}));
}

// Room taken for overwriting is not cleared first (in the checked build it holds a fill pattern); what the appender
// leaves unwritten of it is cleared when it settles, on success or failure, and appending past it grows the array
// as ever.
TEST(InPlaceAppend, RoomForOverwritingLeftUnwrittenIsClearedWhenItSettles) {
  auto unusedAreZero = [](const Zorvan::Vector<uint32_t>& array) {
    for (uint64_t i = array.size(); i < array.capacity(); ++i)
      if (array.data()[i] != 0) return false;
    return true;
  };
  // After an element or none (an empty array takes storage that is not cleared at all).
  for (const uint32_t before : {0u, 1u})
    for (const uint32_t written : {0u, 2u, 5u, 7u}) {
      Zorvan::Vector<uint32_t> array;
      for (uint32_t i = 0; i < before; ++i) array.push_back(1);
      {
        InPlaceAppend<uint32_t> append(array, forOverwrite, 5);
        ASSERT_EQ(append.room(), 5u);
        ASSERT_EQ(append.size(), before);
        for (uint32_t i = 0; i < written; ++i) append.push_back(10 + i);
      }
      ASSERT_EQ(array.size(), before + written) << written;
      for (uint32_t i = 0; i < written; ++i) EXPECT_EQ(array[before + i], 10 + i) << written;
      EXPECT_TRUE(unusedAreZero(array)) << before << " before, " << written << " written";
    }
  Zorvan::Vector<uint32_t> failed;
  try {
    InPlaceAppend<uint32_t> append(failed, forOverwrite, 4);
    append.push_back(3);
    throw std::runtime_error("the file ends early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(elementsOf(failed), (std::vector<uint32_t>{3}));
  EXPECT_TRUE(unusedAreZero(failed));
}

TEST(InPlaceAppend, AFailureLeavesWhatWasAppendedBeforeIt) {
  Zorvan::Vector<uint32_t> array;
  try {
    InPlaceAppend<uint32_t> append(array);
    append.push_back(7);
    append.push_back(8);
    throw std::runtime_error("the file ends early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(elementsOf(array), (std::vector<uint32_t>{7, 8}));
}

TEST(InPlaceAppend, WritingBeyondTheRoomOrReadingPastTheEndBreaksAnInvariant) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Zorvan::Vector<uint32_t> array;
  InPlaceAppend<uint32_t> append(array);
  append.reserveRoom(2);
  EXPECT_DEATH(append.added(append.room() + 1), "invariant broken: a loop adds no more elements than the room");
  append.push_back(1);
  EXPECT_DEATH(append[1], "invariant broken: an element is read only once appended");
}

}  // namespace
