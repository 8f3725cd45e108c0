#include "utils/KeyedHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "utils/HashMap.h"
#include "utils/SipHash.h"

namespace {

using namespace Zorvan;

TEST(KeyedHash, SipHashGivesTheReferenceValues) {
  // The reference key 00 01 .. 0f over the messages 00 01 .. (n - 1).
  const SipHashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  const struct {
    size_t length;
    uint64_t hash;
  } cases[] = {{0, 0x726fdb47dd0e0e31ull}, {8, 0x93f5f5799a932462ull}, {15, 0xa129ca6149be45e5ull}};
  unsigned char message[16];
  for (int i = 0; i < 16; ++i) message[i] = static_cast<unsigned char>(i);
  for (const auto& c : cases) EXPECT_EQ(sipHash24(key, message, c.length), c.hash) << c.length;
}

// The inline hash of whole 32-bit words is SipHash over their bytes: with SipHash-2-4's rounds it gives the same
// values as the byte-wise hash for messages of one to four words, odd and even counts.
TEST(KeyedHash, WordHashIsSipHashOfTheWordsBytes) {
  const SipHashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  const uint32_t words[4] = {0x03020100u, 0x07060504u, 0x0b0a0908u, 0x0f0e0d0cu};
  unsigned char message[16];
  for (int i = 0; i < 16; ++i) message[i] = static_cast<unsigned char>(i);
  const uint32_t one[1] = {words[0]};
  const uint32_t two[2] = {words[0], words[1]};
  const uint32_t three[3] = {words[0], words[1], words[2]};
  EXPECT_EQ((sipHashWords<2, 4>(key, one)), sipHash24(key, message, 4));
  EXPECT_EQ((sipHashWords<2, 4>(key, two)), sipHash24(key, message, 8));
  EXPECT_EQ((sipHashWords<2, 4>(key, three)), sipHash24(key, message, 12));
  EXPECT_EQ((sipHashWords<2, 4>(key, words)), sipHash24(key, message, 16));
  EXPECT_EQ((sipHashWords<2, 4>(key, two)), 0x93f5f5799a932462ull);
  // Fewer rounds, another value; and another key, another value.
  EXPECT_NE(sipHash13(key, three), sipHash24(key, message, 12));
  EXPECT_NE(sipHash13(key, three), sipHash13(SipHashKey{key.k0 ^ 1, key.k1}, three));
}

TEST(KeyedHash, UidsSpacedByAPowerOfTwoSpreadOverTheBuckets) {
  // Under the identity hash every one of these uids would share bucket 0 of any table up to 65,536 buckets.
  HashMap<uint32_t, int, KeyedUidHash> table;
  for (uint32_t i = 0; i < 4096; ++i) table.set(i << 16, int(i));
  ASSERT_EQ(table.count(), 4096u);
  uint64_t largest = 0;
  for (uint64_t b = 0; b < table.bucketCount(); ++b) largest = std::max(largest, table.bucket(b).size());
  EXPECT_LE(largest, 32u);
  EXPECT_EQ(*table.find(7u << 16), 7);
}

}  // namespace
