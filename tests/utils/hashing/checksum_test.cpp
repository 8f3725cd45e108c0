#include "utils/hashing/Checksum.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "utils/hashing/ChecksumFolds.h"

namespace {

struct ChecksumCase {
  std::string bytes;
  uint32_t crc;
};

class ChecksumVectors : public testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumVectors, MatchTheStandardCrc32) {
  const ChecksumCase& c = GetParam();
  EXPECT_EQ(checksum(c.bytes.data(), c.bytes.size()), c.crc);
}

INSTANTIATE_TEST_SUITE_P(Checksum, ChecksumVectors,
                         testing::Values(ChecksumCase{"", 0u}, ChecksumCase{"abc", 0x352441C2u},
                                         ChecksumCase{std::string(8, '\0'), 1696784233u},
                                         ChecksumCase{"123456789", 0xCBF43926u}));

TEST(Checksum, StartsFromZero) { EXPECT_EQ(initChecksum(), 0u); }

TEST(Checksum, ZeroCountLeavesTheRunningValueUnchanged) {
  const char byte = 'x';
  EXPECT_EQ(updateChecksum(0x12345678u, &byte, 0), 0x12345678u);
  // zlib answers its initial value for a null buffer; the running value must survive that too.
  EXPECT_EQ(updateChecksum(0x12345678u, nullptr, 0), 0x12345678u);
}

TEST(Checksum, FeedingInTwoPartsEqualsOneCall) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const uint32_t whole = checksum(text.data(), text.size());
  for (size_t split = 0; split <= text.size(); ++split) {
    uint32_t running = initChecksum();
    running = updateChecksum(running, text.data(), split);
    running = updateChecksum(running, text.data() + split, text.size() - split);
    EXPECT_EQ(running, whole) << "split at " << split;
  }
}

TEST(Checksum, LargeBuffersWorkedInPiecesGiveTheValueOfSmallFeeds) {
  // Around the size from which pieces go to several threads: below it, at it, and with a short last piece.
  for (const size_t length : {size_t(16 << 20) - 1, size_t(16 << 20), size_t(37 << 20) + 5}) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = char((i * 2654435761u) >> 13);
    uint32_t fed = 0x9e3779b9u;
    for (size_t at = 0; at < length; at += 1 << 20)
      fed = updateChecksum(fed, bytes.data() + at, std::min<size_t>(1 << 20, length - at));
    EXPECT_EQ(updateChecksum(0x9e3779b9u, bytes.data(), length), fed) << length << " bytes";
  }
}

TEST(Checksum, BuffersFedTogetherGiveTheValueOfTheirBytesInOne) {
  // Each case: the lengths of buffers lying apart in memory (0 with no buffer at all), below and above the 16 MB
  // from which the pieces go to several threads, with small buffers between large ones.
  const std::vector<std::vector<size_t>> cases = {
      {4, 5, 0, 6},
      {size_t(16 << 20)},
      {4, 0, (3 << 20) + 7, 4, 9 << 20, (5 << 20) + 1},
      {0, (17 << 20) + 3, 0, 1},
  };
  for (const std::vector<size_t>& lengths : cases) {
    std::vector<std::string> buffers;
    std::string all;
    for (const size_t length : lengths) {
      std::string bytes(length, '\0');
      for (size_t i = 0; i < length; ++i) bytes[i] = char(((all.size() + i) * 2654435761u) >> 13);
      all += bytes;
      buffers.push_back(std::move(bytes));
    }
    std::vector<ChecksumBytes> fed;
    for (const std::string& bytes : buffers) fed.push_back({bytes.empty() ? nullptr : bytes.data(), bytes.size()});
    const uLong expected = crc32(0x9e3779b9u, reinterpret_cast<const Bytef*>(all.data()), uInt(all.size()));
    EXPECT_EQ(updateChecksum(0x9e3779b9u, fed), expected) << lengths.size() << " buffers, " << all.size() << " bytes";
  }
}

TEST(Checksum, EveryLengthAndAlignmentMatchesZlib) {
  // Lengths around the 16- and 64-byte blocks that are folded together, at every alignment of a 16-byte block,
  // from two running values.
  std::string bytes(600, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 11);
  for (size_t offset = 0; offset < 16; ++offset)
    for (size_t length = 0; offset + length <= bytes.size(); ++length)
      for (const uint32_t running : {0u, 0xdeadbeefu}) {
        const auto* data = reinterpret_cast<const Bytef*>(bytes.data() + offset);
        ASSERT_EQ(updateChecksum(running, data, length), crc32(running, data, static_cast<uInt>(length)))
            << length << " bytes at offset " << offset << " from " << running;
      }
}

TEST(Checksum, LengthsAroundTheReductionMatchZlib) {
  // From 64 KB large data is reduced 32 bytes at a time down to its last 300 blocks, and the bytes after the last
  // whole block are left to zlib: lengths just below and at that size with every remainder of a block, and longer
  // ones whose last blocks begin at other places in the ring of 300, at every alignment of a block (every seventh
  // for the two longest), from two running values.
  const size_t from = size_t(64) << 10, longest = (size_t(3) << 20) + 77;
  std::vector<size_t> lengths = {from - 1, from + 300 * 32, from + 301 * 32 + 5, size_t(1) << 20, longest};
  for (size_t rest = 0; rest < 32; ++rest) lengths.push_back(from + rest);
  std::string bytes(longest + 32, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 11);
  for (const size_t length : lengths)
    for (size_t offset = 0; offset < 32; offset += length < (size_t(1) << 20) ? 1 : 7)
      for (const uint32_t running : {0u, 0xdeadbeefu}) {
        const auto* data = reinterpret_cast<const Bytef*>(bytes.data() + offset);
        ASSERT_EQ(updateChecksum(running, data, length), crc32(running, data, static_cast<uInt>(length)))
            << length << " bytes at offset " << offset << " from " << running;
      }
}

TEST(Checksum, EveryRoadThisProcessorHasMatchesZlib) {
  // Each road over the lengths it takes, from its least on: every count of its main rounds' remainders (the 64-byte
  // and 16-byte blocks after the wide fold's 256-byte rounds, the ring's wrap for the reduction) and a long one, at
  // alignments that split its registers' loads, from two running values. updateChecksum takes only the fastest road
  // a processor has, so the others are held to zlib here directly.
  struct Road {
    const char* name;
    bool (*available)();
    uint32_t (*registerAfter)(uint32_t, const unsigned char*, uint64_t);
    std::vector<size_t> lengths;
  };
  std::vector<size_t> folded, wide, reduced;
  for (size_t length = 64; length <= 1024; length += 16) folded.push_back(length);
  for (size_t length = 256; length <= 1536; length += 16) wide.push_back(length);
  for (size_t blocks = 600; blocks <= 920; blocks += 5) reduced.push_back(blocks * 32);
  for (std::vector<size_t>* lengths : {&folded, &wide, &reduced}) lengths->push_back((size_t(1) << 20) + 48 * 32);
  const Road roads[] = {
      {"128-bit fold", checksum_folds::canFold, checksum_folds::foldRegister, folded},
      {"512-bit fold", checksum_folds::canFoldWide, checksum_folds::foldRegisterWide, wide},
      {"reduction", checksum_folds::canReduce,
       [](uint32_t crcRegister, const unsigned char* bytes, uint64_t numBytes) {
         return checksum_folds::reduceRegister(crcRegister, bytes, numBytes / 32);
       },
       reduced},
  };
  std::string bytes((size_t(1) << 20) + 48 * 32 + 64, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 11);
  int taken = 0;
  for (const Road& road : roads) {
    if (!road.available()) continue;
    ++taken;
    for (const size_t length : road.lengths)
      for (const size_t offset : {0, 1, 7, 16, 33, 63})
        for (const uint32_t running : {0u, 0xdeadbeefu}) {
          const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
          ASSERT_EQ(~road.registerAfter(~running, data, length), crc32(running, data, static_cast<uInt>(length)))
              << road.name << ": " << length << " bytes at offset " << offset << " from " << running;
        }
  }
  if (taken == 0) GTEST_SKIP() << "this processor has none of the roads beside zlib's tables";
}

// The CRC of n zero bytes, built by doubling with zlib's combine so that no buffer of that size is needed.
uint32_t crcOfZeros(uint64_t n) {
  const unsigned char zero = 0;
  uLong result = crc32(0L, Z_NULL, 0);
  uLong power = crc32(0L, &zero, 1);  // CRC of 2^k zeros
  uint64_t powerLength = 1;
  for (; n != 0; n >>= 1) {
    if (n & 1) result = crc32_combine64(result, power, static_cast<z_off64_t>(powerLength));
    power = crc32_combine64(power, power, static_cast<z_off64_t>(powerLength));
    powerLength *= 2;
  }
  return static_cast<uint32_t>(result);
}

TEST(Checksum, BufferLongerThanZlibsLengthArgumentIsCoveredWhole) {
#ifdef __SANITIZE_THREAD__
  // ThreadSanitizer's shadow of every byte read is real memory: 4 GiB of reads took 13 GB and the machine's OOM killer.
  GTEST_SKIP() << "a 4 GiB read costs ThreadSanitizer gigabytes of shadow memory; the other builds cover it";
#endif
  // Pages of a read-only anonymous mapping are all the shared zero page, so this costs no memory.
  const uint64_t length = 0x100000000ull + 13;
  void* zeros = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(zeros, MAP_FAILED);
  const uint32_t crc = checksum(zeros, length);
  munmap(zeros, length);

  EXPECT_EQ(crcOfZeros(8), 1696784233u);
  EXPECT_EQ(crc, crcOfZeros(length));
}

}  // namespace

TEST(ChecksummedRunTest, RunsJoinedInOrderGiveTheChecksumOfAllTheirBytes) {
  // "123456789", whose CRC-32 is the standard check value, cut into runs at the given places (a place twice makes
  // an empty run), each worked out on its own and then joined.
  const std::string text = "123456789";
  const std::vector<std::vector<size_t>> cuts = {{}, {0}, {9}, {4}, {1, 2, 3}, {3, 3, 8}, {0, 0, 9, 9}};
  for (const std::vector<size_t>& at : cuts) {
    std::vector<size_t> bounds = {0};
    bounds.insert(bounds.end(), at.begin(), at.end());
    bounds.push_back(text.size());
    ChecksummedRun whole;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
      ChecksummedRun run;
      run.add(text.data() + bounds[i], bounds[i + 1] - bounds[i]);
      whole.append(run);
    }
    EXPECT_EQ(whole.crc, 0xCBF43926u) << at.size() << " cuts";
    EXPECT_EQ(whole.bytes, 9u) << at.size() << " cuts";
  }
  // Added to and joined in turn.
  ChecksummedRun mixed;
  mixed.add("12", 2);
  ChecksummedRun middle;
  middle.add("3456", 4);
  mixed.append(middle);
  mixed.add("789", 3);
  EXPECT_EQ(mixed.crc, 0xCBF43926u);
}
