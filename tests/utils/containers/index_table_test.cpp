/*
 * Checks a hash table that holds only positions, while the texts themselves stay in a list beside
 * it. A lookup passes the hash and a comparison that looks at the text behind a candidate
 * position. The same test runs under a well spread hash and two poor ones, so that finding the
 * right entry cannot depend on the quality of the hash.
 */
#include "utils/containers/IndexTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A list of texts indexed by a table under the given hash.
struct IndexedTexts {
  std::vector<std::string> texts;
  IndexTable table;
  std::function<std::uint64_t(const std::string&)> hash;

  void add(const std::string& text) {
    // The text's position is the list's size before the push, so the table has to be told first.
    table.add(hash(text), texts.size());
    texts.push_back(text);
  }
  std::size_t find(const std::string& text) const {
    return table.find(hash(text), [&](std::size_t i) { return texts[i] == text; });
  }
};

struct HashCase {
  const char* name;
  std::function<std::uint64_t(const std::string&)> hash;
};

class IndexTableByHash : public ::testing::TestWithParam<HashCase> {};

TEST_P(IndexTableByHash, FindsEveryEntryAddedAcrossGrowthAndNothingElse) {
  // The braces fill the members in declaration order.
  IndexedTexts list{{}, IndexTable(), GetParam().hash};
  for (int i = 0; i < 1000; ++i) list.add("S" + std::to_string(i));
  EXPECT_EQ(list.table.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(list.find("S" + std::to_string(i)), std::size_t(i)) << i;
  EXPECT_EQ(list.find("S1000"), IndexTable::none);
  EXPECT_EQ(list.find(""), IndexTable::none);
}

// Under "high bits" the names "S0" to "S999" have lengths 2 to 4, giving just three hashes whose
// low 40 bits are zero.
INSTANTIATE_TEST_SUITE_P(
    Hashes, IndexTableByHash,
    ::testing::Values(HashCase{"spread", [](const std::string& s) { return std::hash<std::string>()(s); }},
                      // Every key on one hash: the comparison alone tells them apart.
                      HashCase{"colliding", [](const std::string&) { return std::uint64_t(42); }},
                      // Hashes that differ only in their high bits still find their own entries.
                      HashCase{"high bits", [](const std::string& s) { return std::uint64_t(s.size()) << 40; }}),
    [](const ::testing::TestParamInfo<HashCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "high bits" becomes
      // "high_bits".
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(IndexTable, EmptyTableFindsNothingAndSizedTableStartsEmpty) {
  const IndexTable empty;
  // The comparison accepts anything, so a position offered by mistake would be returned.
  EXPECT_EQ(empty.find(7, [](std::size_t) { return true; }), IndexTable::none);
  const IndexTable sized(10000);
  EXPECT_EQ(sized.size(), 0u);
  EXPECT_EQ(sized.find(7, [](std::size_t) { return true; }), IndexTable::none);
}

}  // namespace
