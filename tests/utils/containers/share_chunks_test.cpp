// Records put by share come back share by share in the order they were put, whatever the order the shares were
// dealt, across line and chunk ends, and after the pool outgrew the room lent to it, without anything written past
// that room.
#include "utils/containers/ShareChunks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A record of a quarter of a cache line, four to a chunk: a chunk is one line.
using Record = std::array<std::uint32_t, 4>;
using Chunks = ShareChunks<Record, 4>;

Record recordOf(std::size_t i) {
  return {std::uint32_t(1000 + i), std::uint32_t(2 * i), std::uint32_t(3 * i), ~std::uint32_t(i)};
}

// Room of so many records, and a record past its end that shows nothing is written beyond it.
struct Room {
  explicit Room(std::size_t records) : records(records + 1, Record{0xdeadbeefu, 0, 0, 0}) {}
  Record* data() { return records.data(); }
  bool endUntouched() const { return records.back() == Record{0xdeadbeefu, 0, 0, 0}; }
  std::vector<Record> records;
};

TEST(ShareChunks, GivesBackEachSharesRecordsInTheOrderTheyWerePut) {
  struct Case {
    const char* what;
    std::size_t shares;
    std::size_t records;
    // The share of record i.
    std::size_t (*shareOf)(std::size_t i);
    std::size_t room;
  };
  const Case cases[] = {
      {"none", 3, 0, [](std::size_t) { return std::size_t(0); }, 0},
      {"one share, exactly a chunk", 1, 4, [](std::size_t) { return std::size_t(0); }, 4},
      {"one share, a record past a chunk, in a room of one chunk", 1, 5, [](std::size_t) { return std::size_t(0); }, 4},
      {"dealt in turn over five shares", 5, 103, [](std::size_t i) { return i % 5; }, 64},
      {"in runs of seven, one share left empty", 4, 90, [](std::size_t i) { return i / 7 % 3; }, 128},
      {"scattered, from no room at all", 6, 500, [](std::size_t i) { return i * 2654435761u % 6; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Room room(c.room);
    Chunks chunks(c.shares, room.data(), c.room);
    std::vector<std::vector<Record>> expected(c.shares);
    for (std::size_t i = 0; i < c.records; ++i) {
      chunks.put(c.shareOf(i), recordOf(i));
      expected[c.shareOf(i)].push_back(recordOf(i));
    }
    chunks.close();
    for (std::size_t share = 0; share < c.shares; ++share) {
      std::vector<Record> got;
      chunks.forEach(share, [&](const Record& record) { got.push_back(record); });
      EXPECT_EQ(got, expected[share]) << "share " << share;
      EXPECT_EQ(chunks.count(share), expected[share].size()) << "share " << share;
    }
    EXPECT_TRUE(room.endUntouched());
  }
}

TEST(ShareChunks, RoomForHoldsTheRecordsAndAnOpenChunkAShare) {
  // Records dealt so that every share ends with a chunk barely begun: the room asked for still holds them all.
  const std::size_t shares = 3, records = 3 * 4 * 5 + 3;
  const std::size_t capacity = Chunks::roomFor(records, shares);
  Room room(capacity);
  Chunks chunks(shares, room.data(), capacity);
  for (std::size_t i = 0; i < records; ++i) chunks.put(i % shares, recordOf(i));
  chunks.close();
  std::size_t inRoom = 0;
  for (std::size_t i = 0; i < capacity; ++i)
    inRoom += room.records[i][0] >= 1000 && room.records[i][0] < 1000 + records;
  EXPECT_EQ(inRoom, records);
  EXPECT_TRUE(room.endUntouched());
}

TEST(ShareChunks, RecordsAreReadOnlyOnceClosed) {
  if constexpr (!Zorvan::checkedBuild) GTEST_SKIP() << "not the checked build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Room room(8);
  Chunks chunks(2, room.data(), 8);
  chunks.put(1, recordOf(0));
  EXPECT_DEATH(chunks.forEach(1, [](const Record&) {}), "records are read back once the writer closed");
}

}  // namespace
