// A scratch list keeps what was pushed, in order, in the room lent to it while it fits and in a block of its own
// once it outgrows it, without touching the room beyond what it holds; cut, it keeps what it was cut to; an entry
// not pushed is never read.
#include "utils/containers/ScratchList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ScratchList, KeepsWhatWasPushedInTheRoomWhileItFitsThenInABlockOfItsOwn) {
  struct Case {
    std::size_t room;
    std::size_t pushed;
    bool inRoom;
  };
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {4, 4, true}, {4, 5, false}, {3, 100, false}, {64, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.room << " in room, " << c.pushed << " pushed");
    // A word past the room's end shows that nothing is written beyond it.
    std::vector<std::uint32_t> room(c.room + 1, 0xdeadbeefu);
    ScratchList<std::uint32_t> list(room.data(), c.room);
    for (std::uint32_t i = 0; i < c.pushed; ++i) list.push_back(7 * i);
    ASSERT_EQ(list.size(), c.pushed);
    for (std::uint32_t i = 0; i < c.pushed; ++i) EXPECT_EQ(list[i], 7 * i);
    EXPECT_EQ(std::vector<std::uint32_t>(list.begin(), list.end()).size(), c.pushed);
    EXPECT_EQ(list.begin() == room.data(), c.inRoom);
    EXPECT_EQ(room[c.room], 0xdeadbeefu);
  }
}

TEST(ScratchList, KeepsTheEntriesItIsCutToAndPushesAfterThem) {
  struct Case {
    std::size_t room;
    std::uint32_t pushed;
    std::uint32_t kept;
  };
  // Cut in its room, after it moved to a block of its own, to nothing, and to all it holds.
  const Case cases[] = {{8, 6, 3}, {4, 20, 9}, {8, 5, 0}, {8, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pushed << " pushed, cut to " << c.kept);
    std::vector<std::uint32_t> room(c.room);
    ScratchList<std::uint32_t> list(room.data(), c.room);
    for (std::uint32_t i = 0; i < c.pushed; ++i) list.push_back(i);
    list.truncate(c.kept);
    list.push_back(100);
    ASSERT_EQ(list.size(), c.kept + 1);
    for (std::uint32_t i = 0; i < c.kept; ++i) EXPECT_EQ(list[i], i);
    EXPECT_EQ(list[c.kept], 100u);
  }
}

TEST(ScratchList, AnEntryNotPushedIsNotRead) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::uint32_t room[4];
  ScratchList<std::uint32_t> list(room, 4);
  list.push_back(1);
  EXPECT_DEATH(static_cast<void>(list[1]), "invariant broken: a scratch list's entry is read only once pushed");
  EXPECT_DEATH(list.truncate(2), "invariant broken: a scratch list is cut to no more than it holds");
}

}  // namespace
