// Share tables: a table's slots for a share's values (a power of two, at most half taken), a table that serves one
// share after another starting empty each time, the tables of one room kept apart, and whether a share's keys repeat.
#include "utils/containers/ShareTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

struct NumberSlot {
  // 0 in an empty slot, otherwise the index + 1.
  std::uint32_t indexAfter;
  std::uint32_t number;
};

// The first index of every number of a share, the numbers hashed by themselves (so that neighbours collide).
class FirstOfNumber : public ShareTable<NumberSlot> {
 public:
  using ShareTable::ShareTable;

  std::uint32_t firstOf(std::uint32_t i, std::uint32_t number) {
    for (std::size_t k = number & mask_;; k = (k + 1) & mask_) {
      if (slots_[k].indexAfter == 0) {
        slots_[k] = Slot{i + 1, number};
        return i;
      }
      if (slots_[k].number == number) return slots_[k].indexAfter - 1;
    }
  }
};

TEST(ShareTable, HasAPowerOfTwoOfSlotsAtMostHalfTaken) {
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 32}, {16, 32}, {17, 64}, {1000, 2048}, {1024, 2048}};
  for (const auto& [values, slots] : cases) EXPECT_EQ(FirstOfNumber::slotsFor(values), slots) << values;
}

TEST(ShareTable, ServesOneShareAfterAnotherFromEmptyAndKeepsItsRoomsTablesApart) {
  // Shares of growing and shrinking sizes, each with numbers that come back; the same numbers in the next share.
  const std::vector<std::vector<std::uint32_t>> shares = {
      {5, 6, 5, 37, 6, 69}, {5, 5, 5}, {}, std::vector<std::uint32_t>(300, 0), {1, 2, 3, 1, 33, 65, 97, 2}};
  std::vector<std::uint32_t> many;
  for (std::uint32_t i = 0; i < 300; ++i) many.push_back(i % 90 * 32);
  std::vector<std::vector<std::uint32_t>> all = shares;
  all.push_back(many);
  std::size_t largest = 0;
  for (const auto& share : all) largest = std::max(largest, share.size());
  TableRoom<FirstOfNumber> room(largest, 2);
  FirstOfNumber table = room.tableFor(0);
  FirstOfNumber other = room.tableFor(1);
  other.restart(largest);
  for (std::uint32_t i = 0; i < largest; ++i) other.firstOf(i, 1000 + i);
  for (const auto& share : all) {
    table.restart(share.size());
    std::map<std::uint32_t, std::uint32_t> firstAt;
    for (std::uint32_t i = 0; i < share.size(); ++i)
      EXPECT_EQ(table.firstOf(i, share[i]), firstAt.emplace(share[i], i).first->second) << "entry " << i;
  }
  // The other table kept its numbers while the first one served every share.
  for (std::uint32_t i = 0; i < largest; ++i) EXPECT_EQ(other.firstOf(largest + i, 1000 + i), i);
}

TEST(SeenKeys, TellsTheKeysThatCameBeforeInEachShare) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> keys;
    std::vector<bool> seen;
  };
  // Keys whose low bits collide (32 and 64 apart), a key of 0 (counted as 1), and a share of many keys.
  std::vector<std::uint32_t> many;
  std::vector<bool> manySeen;
  for (std::uint32_t i = 0; i < 300; ++i) {
    many.push_back(i % 200 * 64 + 7);
    manySeen.push_back(i >= 200);
  }
  const Case cases[] = {
      {"none", {}, {}},
      {"colliding low bits", {5, 37, 69, 37, 5, 101}, {false, false, false, true, true, false}},
      {"0 counts as 1", {0, 1, 2, 0}, {false, true, false, true}},
      {"many", many, manySeen},
  };
  TableRoom<SeenKeys> room(300, 1);
  SeenKeys seen = room.tableFor(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.restart(c.keys.size());
    for (std::size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(seen.seenBefore(c.keys[i]), c.seen[i]) << "key " << i;
  }
}

TEST(RepeatedKeys, TellsWhetherAnyKeyOfAShareRepeats) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> keys;
    bool repeated;
  };
  // Keys whose low bits collide (32 apart fill one slot of the smallest table), so that later keys go to the list.
  std::vector<std::uint32_t> many;
  for (std::uint32_t i = 0; i < 300; ++i) many.push_back(i % 100 * 1024 + i / 100 * 7);
  std::vector<std::uint32_t> manyAndOneAgain = many;
  manyAndOneAgain.push_back(many[150]);
  const Case cases[] = {
      {"none", {}, false},
      {"one key", {5}, false},
      {"a key again in its slot", {5, 6, 5}, true},
      {"colliding low bits, none again", {5, 37, 69, 101}, false},
      {"a key again whose slot another took first", {5, 37, 69, 37}, true},
      {"0 counts as 1", {0, 2, 1}, true},
      {"many colliding, none again", many, false},
      {"many colliding, one again from the list", manyAndOneAgain, true},
  };
  TableRoom<RepeatedKeys> room(manyAndOneAgain.size(), 1);
  TableRoom<SeenKeys> seenRoom(manyAndOneAgain.size(), 1);
  RepeatedKeys keys = room.tableFor(0);
  SeenKeys seen = seenRoom.tableFor(0);
  // Every case twice, so that each share starts from an empty table whatever the one before left.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      keys.restart(c.keys.size());
      for (const std::uint32_t key : c.keys) keys.add(key);
      EXPECT_EQ(keys.repeated(seen), c.repeated);
    }
}

}  // namespace
