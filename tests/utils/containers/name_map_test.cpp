#include "utils/containers/NameMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(NameMap, MissingKeyNamesTheKey) {
  NameMap<int> map;
  map.insert("B", 2);
  EXPECT_EQ(map.getValue("B"), 2);
  try {
    map.getValue("b");
    FAIL() << "nothing thrown";
  } catch (const NameMapExcep& e) {
    EXPECT_EQ(e.what(), "key 'b' not found");
  }
}

// Keys in the order of their bytes (upper case before lower case); a key inserted again takes the new value.
TEST(NameMap, KeysInByteOrderAndOneEntryAKey) {
  NameMap<int> map;
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, int>>{{"obj", 1}, {"PLY", 2}, {"OBJ", 3}, {"PLY", 4}, {"", 5}}) {
    map.insert(key, value);
  }
  std::vector<std::pair<std::string, int>> entries(map.begin(), map.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"", 5}, {"OBJ", 3}, {"PLY", 4}, {"obj", 1}}));
  map.erase("OBJ");
  EXPECT_EQ(map.find("OBJ"), map.end());
  EXPECT_EQ(map.size(), 3u);
  map.clear();
  EXPECT_TRUE(map.empty());
}

}  // namespace
