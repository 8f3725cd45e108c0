/*
 * Pins down the exact behaviour of Zorvan::HashMap: what a key hashes to, which bucket it lands
 * in, and in what order iteration meets the entries. The tests fill a map through set, then read
 * it back through bucket, find and plain iteration, comparing whole key lists so that a change of
 * order fails as surely as a lost entry. Two key types are used, strings for the hash arithmetic
 * and collisions, and 32-bit ids, whose bucket is simply the id modulo the bucket count, for
 * growth and removal. The last test stores counted references to check that the map gives up the
 * values it held.
 */
#include "utils/containers/HashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

using Zorvan::HashMap;
using Zorvan::String;

namespace {

using UidMap = HashMap<uint32_t, int>;
using SettingsMap = HashMap<String, int>;

// Keeps the order stored in the bucket, so a test sees where an entry stands and not only that it
// is there.
std::vector<uint32_t> bucketKeys(const UidMap& map, uint64_t bucket) {
  std::vector<uint32_t> keys;
  for (const auto& entry : map.bucket(bucket)) keys.push_back(entry.key);
  return keys;
}

// Iteration walks bucket 0 first, then bucket 1 and so on, so this list shows both the bucket
// order and the order within each.
std::vector<std::string> iterationOrder(const SettingsMap& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key.toStdString());
  return keys;
}

// Adds one to the caller's counter when it is destroyed. The counter is borrowed, so it has to
// outlive the last reference to the object.
class Counted : public RefCounted {
 public:
  explicit Counted(int* deletions) : deletions_(deletions) {}
  ~Counted() override { ++*deletions_; }

 private:
  int* deletions_;
};

}  // namespace

TEST(HashMap, StringHashIsTheProductOfSignedBytesPlusOne) {
  struct Case {
    std::string key;
    uint64_t hash;
  };
  // The key with a zero byte is built with an explicit length, since a plain C string would end at
  // that byte.
  const Case cases[] = {
      {"", 1},
      {"a", 98},
      {"abc", 970200},                       // 98 x 99 x 100
      {"\xFF", 0},                           // -1 + 1
      {"x\xFFyz", 0},                        // one 0xFF byte zeroes any key
      {std::string("\0", 1), 1},             // a zero byte counts as the factor 1
      {"\x80\x80", 16129},                   // (-127) x (-127)
      {"\x80", UINT64_MAX - 126},            // -127 read as unsigned 64-bit
      {std::string(9, '\x7F'), 1ull << 63},  // 128^9 = 2^63
      {std::string(10, '\x7F'), 0},          // 128^10 = 2^70 wraps to 0
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsMap::hashOf(String(c.key)), c.hash) << c.key;
}

TEST(HashMap, UidHashesToItself) {
  // The largest id checks that widening to 64 bits does not extend a sign: 0xFFFFFFFF stays
  // 4294967295.
  for (uint32_t uid : {0u, 7u, 0xFFFFFFFFu}) EXPECT_EQ(UidMap::hashOf(uid), uid);
}

TEST(HashMap, StringKeysLieInTheirBucketsInTheOrderFirstSet) {
  // Hashes: "abc" 970200, "a" 98, "c" 100, "" 1, "\xFF" 0, "b" 99, "d" 101; modulo 4 buckets: 0, 2, 0, 1, 0, 3, 1.
  SettingsMap map;
  const char* keys[] = {"abc", "a", "c", "", "\xFF", "b", "d"};
  for (int i = 0; i < 7; ++i) map.set(String(keys[i]), i);

  EXPECT_EQ(map.bucketCount(), 4u);
  EXPECT_EQ(map.count(), 7u);
  EXPECT_EQ(iterationOrder(map), (std::vector<std::string>{"abc", "c", "\xFF", "", "d", "a", "b"}));
  ASSERT_NE(map.find(String("d")), nullptr);
  EXPECT_EQ(*map.find(String("d")), 6);
  // "e" hashes to 102, which is bucket 2, where "a" already lies, so the miss depends on comparing
  // keys.
  EXPECT_EQ(map.find(String("e")), nullptr);
}

TEST(HashMap, KeysWithTheSameHashStayApart) {
  // "ab" and "a\0b" both hash to 98 x 99 (the zero byte contributes 1), and every key holding 0xFF hashes to 0.
  SettingsMap map;
  map.set(String("ab"), 1);
  map.set(String(std::string("a\0b", 3)), 2);
  map.set(String("\xFF"), 3);
  map.set(String("q\xFF"), 4);
  EXPECT_EQ(map.count(), 4u);
  EXPECT_EQ(*map.find(String("ab")), 1);
  EXPECT_EQ(*map.find(String(std::string("a\0b", 3))), 2);
  // Both keys holding 0xFF share bucket 0, while the other two have 9702 modulo 4 = 2.
  EXPECT_EQ(map.bucket(0).size(), 2u);
  EXPECT_EQ(*map.find(String("q\xFF")), 4);
}

TEST(HashMap, ReplacingAValueKeepsTheEntryWhereItIs) {
  SettingsMap map;
  for (const char* key : {"abc", "a", "c"}) map.set(String(key), 0);
  map.set(String("abc"), 42);
  EXPECT_EQ(map.count(), 3u);
  // Removing and adding "abc" again would put it behind "c" in bucket 0.
  EXPECT_EQ(iterationOrder(map), (std::vector<std::string>{"abc", "c", "a"}));
  EXPECT_EQ(*map.find(String("abc")), 42);
}

TEST(HashMap, DoublesItsBucketsWhenTheCountReachesNinePerBucket) {
  // Growth happens on adding the 36th key (36 / 4 > 8) and the 72nd (72 / 8 > 8).
  struct Step {
    uint32_t keysAdded;
    uint64_t buckets;
  };
  // Steps come in pairs around each doubling. The division drops its remainder: 35 / 4 is 8 and
  // does not grow the map, 36 / 4 is 9 and does.
  const Step steps[] = {{1, 4}, {35, 4}, {36, 8}, {71, 8}, {72, 16}, {143, 16}, {144, 32}};
  UidMap map;
  uint32_t added = 0;
  for (const Step& step : steps) {
    // The count of added keys carries over from step to step, so one map grows through the whole
    // table.
    for (; added < step.keysAdded; ++added) map.set(added, static_cast<int>(added));
    EXPECT_EQ(map.bucketCount(), step.buckets) << step.keysAdded << " keys";
    EXPECT_EQ(map.count(), step.keysAdded);
  }
  // Replacing values never grows the map.
  for (uint32_t uid = 0; uid < 144; ++uid) map.set(uid, -1);
  EXPECT_EQ(map.bucketCount(), 32u);
  EXPECT_EQ(map.count(), 144u);
}

TEST(HashMap, BucketLayoutBeforeAndAfterGrowth) {
  UidMap map;
  // Descending ids tell insertion order from sorted order, and id 0 is held back to be the 36th
  // key.
  for (uint32_t uid = 35; uid >= 1; --uid) map.set(uid, 0);
  ASSERT_EQ(map.bucketCount(), 4u);
  EXPECT_EQ(bucketKeys(map, 0), (std::vector<uint32_t>{32, 28, 24, 20, 16, 12, 8, 4}));
  // Nine keys in one bucket do not cause growth; the total over the number of buckets decides.
  EXPECT_EQ(bucketKeys(map, 1), (std::vector<uint32_t>{33, 29, 25, 21, 17, 13, 9, 5, 1}));
  EXPECT_EQ(bucketKeys(map, 3), (std::vector<uint32_t>{35, 31, 27, 23, 19, 15, 11, 7, 3}));

  // The 36th key: every entry is added again in iteration order, then the new key goes last in its bucket.
  map.set(0, 0);
  ASSERT_EQ(map.bucketCount(), 8u);
  const std::vector<std::vector<uint32_t>> expected = {
      {32, 24, 16, 8, 0}, {33, 25, 17, 9, 1}, {34, 26, 18, 10, 2}, {35, 27, 19, 11, 3},
      {28, 20, 12, 4},    {29, 21, 13, 5},    {30, 22, 14, 6},     {31, 23, 15, 7},
  };
  for (uint64_t b = 0; b < 8; ++b) EXPECT_EQ(bucketKeys(map, b), expected[b]) << "bucket " << b;

  std::vector<uint32_t> iterated;
  for (const auto& entry : map) iterated.push_back(entry.key);
  EXPECT_EQ(iterated.size(), 36u);
  // Bucket 0 gives its five keys before 33 opens bucket 1.
  EXPECT_EQ(std::vector<uint32_t>(iterated.begin(), iterated.begin() + 6),
            (std::vector<uint32_t>{32, 24, 16, 8, 0, 33}));
}

TEST(HashMap, RemoveKeepsTheOrderOfTheOthersAndClearKeepsTheBuckets) {
  UidMap map;
  for (uint32_t uid : {1u, 5u, 9u, 13u, 2u}) map.set(uid, 0);
  EXPECT_EQ(map.remove(5), 1u);
  EXPECT_EQ(map.remove(5), 0u);
  EXPECT_EQ(map.count(), 4u);
  EXPECT_EQ(bucketKeys(map, 1), (std::vector<uint32_t>{1, 9, 13}));
  EXPECT_FALSE(map.contains(5));

  // Four keys remain and forty are added, making 44: past the growth at 36, short of the one at
  // 72.
  for (uint32_t uid = 100; uid < 140; ++uid) map.set(uid, 0);
  ASSERT_EQ(map.bucketCount(), 8u);
  map.clear();
  EXPECT_EQ(map.count(), 0u);
  EXPECT_EQ(map.bucketCount(), 8u);
  EXPECT_TRUE(map.begin() == map.end());
  map.set(3, 7);
  EXPECT_EQ(bucketKeys(map, 3), (std::vector<uint32_t>{3}));
}

TEST(HashMap, ReferenceValuesAreCountedAndReleased) {
  int deletions = 0;
  {
    HashMap<uint32_t, Reference<Counted>> nodes;
    Reference<Counted> first(new Counted(&deletions));
    nodes.set(1, first);
    EXPECT_EQ(first->getRefCount(), 2);

    nodes.set(1, Reference<Counted>(new Counted(&deletions)));  // replaces: the old value is released
    EXPECT_EQ(first->getRefCount(), 1);
    first.reset();
    EXPECT_EQ(deletions, 1);

    // Growth copies entries; every count stays one per holder.
    Reference<Counted> shared(new Counted(&deletions));
    // Ids 2 to 40 are 39 entries, and the local handle makes the count 40.
    for (uint32_t uid = 2; uid <= 40; ++uid) nodes.set(uid, shared);
    EXPECT_EQ(nodes.bucketCount(), 8u);
    EXPECT_EQ(shared->getRefCount(), 40);
    nodes.remove(2);
    EXPECT_EQ(shared->getRefCount(), 39);
  }
  // The three are the first object, its replacement under id 1, and the shared one, the last two
  // released as the scope ends.
  EXPECT_EQ(deletions, 3);
}
