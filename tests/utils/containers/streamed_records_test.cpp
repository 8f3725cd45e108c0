// Records streamed past the caches with the processor's streaming stores.
#include "utils/containers/StreamedRecords.h"

#include "utils/hashing/Checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

// Records streamed past the caches land in order where they belong, whatever their size, the start's place against
// a 16-byte boundary and their count (around the 64 gathered together), and nothing before or after them is
// touched; the checksummed run given is that of exactly their bytes.
TEST(StreamedRecords, EveryRecordLandsInPlaceAndNothingAroundIt) {
  auto check = []<std::size_t Words>(std::integral_constant<std::size_t, Words>) {
    struct Record {
      std::uint32_t words[Words];
    };
    constexpr std::uint32_t guard = 0xdeadbeefu;
    for (std::size_t first = 1; first <= 4; ++first)
      for (const std::size_t count : {0u, 1u, 3u, 4u, 5u, 9u, 63u, 64u, 65u, 130u, 1000u}) {
        // The starts of the first four records lie at four different places against a 16-byte boundary.
        Record guardRecord;
        std::fill(std::begin(guardRecord.words), std::end(guardRecord.words), guard);
        std::vector<Record> room(first + count + 1, guardRecord);
        ChecksummedRun run;
        StreamedRecords<Record> out(room.data() + first, &run);
        for (std::size_t n = 0; n < count; ++n) {
          Record record;
          for (std::size_t w = 0; w < Words; ++w) record.words[w] = std::uint32_t(n * Words + w);
          out.push(record);
        }
        out.finish();
        ASSERT_EQ(run.bytes, count * sizeof(Record));
        ASSERT_EQ(run.crc, checksum(room.data() + first, count * sizeof(Record)))
            << Words << " words a record, from record " << first << ", " << count << " records";
        for (std::size_t i = 0; i < room.size(); ++i)
          for (std::size_t w = 0; w < Words; ++w) {
            const bool written = i >= first && i < first + count;
            ASSERT_EQ(room[i].words[w], written ? std::uint32_t((i - first) * Words + w) : guard)
                << Words << " words a record, from record " << first << ", " << count << " records: record " << i;
          }
      }
  };
  check(std::integral_constant<std::size_t, 1>());
  check(std::integral_constant<std::size_t, 2>());
  check(std::integral_constant<std::size_t, 3>());
  check(std::integral_constant<std::size_t, 7>());
  check(std::integral_constant<std::size_t, 9>());
}
