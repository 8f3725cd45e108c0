#include "utils/memory/SharedRoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "utils/errors/Check.h"

using Zorvan::SharedRoom;

namespace {

// Rooms are cut one after the other from one block; in the checked build a room's bytes read as the unwritten
// pattern until written.
TEST(SharedRoom, CutsRoomsOneAfterTheOther) {
  for (uint64_t total : {uint64_t(10), uint64_t(1) << 19}) {
    SharedRoom<uint32_t> shared;
    shared.allocate(total);
    uint32_t* first = shared.take(3);
    uint32_t* second = shared.take(total - 3);
    EXPECT_EQ(second, first + 3) << total;
    if constexpr (Zorvan::checkedBuild) {
      uint32_t pattern;
      std::memset(&pattern, Zorvan::unwrittenByte, sizeof(pattern));
      EXPECT_EQ(first[0], pattern) << total;
      EXPECT_EQ(second[total - 4], pattern) << total;
    }
    first[2] = 5;
    second[0] = 6;
    EXPECT_EQ(first[2], 5u);
    EXPECT_EQ(first[3], 6u);
  }
}

TEST(SharedRoom, TakingMoreThanTheBlockHoldsBreaksAnInvariant) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SharedRoom<uint16_t> shared;
  shared.allocate(8);
  shared.take(8);
  EXPECT_DEATH(shared.take(uint64_t(1) << 40), "invariant broken: the rooms taken fit in the block");
}

}  // namespace
