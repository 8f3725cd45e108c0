#include "utils/hashing/KeyedHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <type_traits>
#include <vector>

#include "utils/containers/HashMap.h"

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
  HashMap<uint32_t, int, KeyedNumberHash> table;
  for (uint32_t i = 0; i < 4096; ++i) table.set(i << 16, int(i));
  ASSERT_EQ(table.count(), 4096u);
  uint64_t largest = 0;
  for (uint64_t b = 0; b < table.bucketCount(); ++b) largest = std::max(largest, table.bucket(b).size());
  EXPECT_LE(largest, 32u);
  EXPECT_EQ(*table.find(7u << 16), 7);
}

TEST(KeyedHash, NumbersThatShareABucketUnderTheIdentitySpreadInAStandardTable) {
  // Multiples of the table's bucket count: the identity hash would put every one into bucket 0.
  std::unordered_multimap<uint32_t, int, KeyedNumberHash> table;
  table.reserve(4096);
  const uint32_t buckets = uint32_t(table.bucket_count());
  for (uint32_t i = 0; i < 4096; ++i) table.emplace(i * buckets, int(i));
  ASSERT_EQ(table.bucket_count(), buckets);
  size_t largest = 0;
  for (size_t b = 0; b < table.bucket_count(); ++b) largest = std::max(largest, table.bucket_size(b));
  EXPECT_LE(largest, 32u);
  EXPECT_EQ(table.find(7 * buckets)->second, 7);
}

// Positions on a small grid of whole numbers: the floats differ in a few high bits only.
std::vector<std::array<uint32_t, 3>> gridPositions() {
  std::vector<std::array<uint32_t, 3>> positions;
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      for (int z = 0; z < 16; ++z)
        positions.push_back(
            {std::bit_cast<uint32_t>(float(x)), std::bit_cast<uint32_t>(float(y)), std::bit_cast<uint32_t>(float(z))});
  return positions;
}

// The largest count of the hashes that share one of so many buckets (by their low bits, and by their high bits).
size_t fullestBucket(const std::vector<uint64_t>& hashes, size_t buckets) {
  std::vector<size_t> low(buckets), high(buckets);
  size_t fullest = 0;
  for (const uint64_t hash : hashes) {
    fullest = std::max(fullest, ++low[hash % buckets]);
    fullest = std::max(fullest, ++high[(hash >> 32) * buckets >> 32]);
  }
  return fullest;
}

TEST(KeyedHash, WordHashSpreadsNeighbouringPositionsInEitherForm) {
  const std::vector<std::array<uint32_t, 3>> positions = gridPositions();
  const WordHashKeys& keys = wordHashKeys();
  struct Form {
    const char* name;
    bool available;
    uint64_t (*hash)(const std::array<uint32_t, 3>&);
  } forms[] = {
      {"SipHash-1-3", true,
       [](const std::array<uint32_t, 3>& p) {
         const uint32_t words[3] = {p[0], p[1], p[2]};
         return sipHash13(processHashKey(), words);
       }},
      {"AES", __builtin_cpu_supports("aes") != 0,
       [](const std::array<uint32_t, 3>& p) { return aesWordHash(wordHashKeys(), p[0], p[1], p[2], 0); }},
      {"the process's", true,
       [](const std::array<uint32_t, 3>& p) {
         const uint32_t words[3] = {p[0], p[1], p[2]};
         return wordHash(words);
       }},
  };
  EXPECT_EQ(keys.aes, __builtin_cpu_supports("aes") != 0);
  for (const Form& form : forms) {
    if (!form.available) continue;
    std::vector<uint64_t> hashes;
    for (const auto& position : positions) hashes.push_back(form.hash(position));
    EXPECT_EQ(std::set<uint64_t>(hashes.begin(), hashes.end()).size(), positions.size()) << form.name;
    // 4,096 keys in 1,024 buckets: four a bucket on average. The key is drawn afresh in every run, so the bound is
    // one a random spread passes in all but about one run in ten million (the chance that one of the 2,048
    // buckets of the two ways of counting gets 24 or more); a hash that piles the grid up gives far more.
    EXPECT_LE(fullestBucket(hashes, 1024), 23u) << form.name;
  }
}

TEST(KeyedHash, WordHashesGiveWordHashOfEachKey) {
  const std::vector<std::array<uint32_t, 3>> positions = gridPositions();
  auto check = [&]<size_t Count>(std::integral_constant<size_t, Count>) {
    std::vector<std::array<uint32_t, Count>> keys;
    for (const auto& p : positions) {
      std::array<uint32_t, Count> key{};
      for (size_t i = 0; i < Count; ++i) key[i] = i < 3 ? p[i] : p[0] ^ p[2];
      keys.push_back(key);
    }
    // A few keys and many, so that any grouping of the keys inside is crossed.
    for (const size_t count : {size_t(1), size_t(7), keys.size()}) {
      const auto words = std::make_unique<uint32_t[][Count]>(count);
      for (size_t n = 0; n < count; ++n) std::copy(keys[n].begin(), keys[n].end(), words[n]);
      std::vector<uint64_t> hashes(count);
      wordHashes(words.get(), count, hashes.data());
      for (size_t n = 0; n < count; ++n) ASSERT_EQ(hashes[n], wordHash(words[n])) << Count << " words, key " << n;
    }
  };
  check(std::integral_constant<size_t, 1>());
  check(std::integral_constant<size_t, 2>());
  check(std::integral_constant<size_t, 3>());
  check(std::integral_constant<size_t, 4>());
}

TEST(KeyedHash, WordHashsAesFormDependsOnItsKeys) {
  if (!__builtin_cpu_supports("aes")) GTEST_SKIP() << "no AES rounds on this processor";
  WordHashKeys other = wordHashKeys();
  other.rounds[4][1] ^= 1;
  WordHashKeys firstOnly = wordHashKeys();
  firstOnly.rounds[0][0] ^= 1u << 7;
  size_t equal = 0;
  for (const auto& p : gridPositions()) {
    const uint64_t hash = aesWordHash(wordHashKeys(), p[0], p[1], p[2], 0);
    equal += hash == aesWordHash(other, p[0], p[1], p[2], 0);
    equal += hash == aesWordHash(firstOnly, p[0], p[1], p[2], 0);
  }
  EXPECT_EQ(equal, 0u);
}

TEST(KeyedHash, DerivedKeysFillWhatIsAskedAndDifferByPurpose) {
  unsigned char first[21], again[21], other[21];
  std::fill(std::begin(first), std::end(first), 0xa5);
  std::copy(std::begin(first), std::end(first), again);
  std::copy(std::begin(first), std::end(first), other);
  deriveProcessKey("one purpose", first, 20);
  deriveProcessKey("one purpose", again, 20);
  deriveProcessKey("another purpose", other, 20);
  EXPECT_TRUE(std::equal(first, first + 20, again));
  EXPECT_FALSE(std::equal(first, first + 20, other));
  // Not a byte past what was asked for.
  EXPECT_EQ(first[20], 0xa5);
  EXPECT_EQ(other[20], 0xa5);
  // The last four bytes are drawn too, not left as they were.
  EXPECT_FALSE(std::all_of(first + 16, first + 20, [](unsigned char b) { return b == 0xa5; }));
}

}  // namespace
