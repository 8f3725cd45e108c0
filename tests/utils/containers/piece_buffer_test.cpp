#include "utils/containers/PieceBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Twelve bytes, so that a piece does not fill its bytes exactly.
struct Record {
  std::uint32_t a, b, c;
};

struct Handed {
  std::uint64_t first;
  std::vector<Record> records;
};

// Records pushed from index 7 come out in full pieces, in order, each at the index of its first record, and the
// rest as one piece at the end; nothing is handed on for no records.
TEST(PieceBuffer, HandsOnFullPiecesInOrderAndTheRestAtTheEnd) {
  auto hand = [](std::vector<Handed>& handed) {
    return [&handed](std::uint64_t first, std::unique_ptr<Record[]> records, std::size_t count) {
      handed.push_back({first, std::vector<Record>(records.get(), records.get() + count)});
    };
  };
  using Buffer = PieceBuffer<Record, decltype(hand(std::declval<std::vector<Handed>&>()))>;
  constexpr std::size_t full = Buffer::kRecords;
  static_assert(full == 5461);  // 64 KiB of twelve-byte records
  const struct {
    std::size_t pushed;
    std::vector<std::size_t> pieces;
  } cases[] = {
      {0, {}}, {1, {1}}, {full - 1, {full - 1}}, {full, {full}}, {full + 1, {full, 1}}, {2 * full + 5, {full, full, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pushed);
    std::vector<Handed> handed;
    Buffer buffer(7, hand(handed));
    for (std::uint32_t i = 0; i < c.pushed; ++i) buffer.push({i, 2 * i, 3 * i});
    EXPECT_EQ(buffer.next(), 7 + c.pushed);
    buffer.finish();
    buffer.finish();  // nothing more to hand on
    ASSERT_EQ(handed.size(), c.pieces.size());
    std::uint64_t index = 7;
    for (std::size_t p = 0; p < handed.size(); ++p) {
      EXPECT_EQ(handed[p].first, index);
      ASSERT_EQ(handed[p].records.size(), c.pieces[p]);
      for (const Record& record : handed[p].records) {
        const std::uint32_t i = std::uint32_t(index++ - 7);
        EXPECT_TRUE(record.a == i && record.b == 2 * i && record.c == 3 * i) << "record " << i;
      }
    }
  }
}

}  // namespace
