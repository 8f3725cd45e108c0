#include "sdk/image/FilterFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(FilterFunctionTest, BoxFilter) {
  BoxFilterFunction box;
  EXPECT_EQ(box.getName(), "box");
  EXPECT_EQ(box.getSupportRadius(), 0.5);
  EXPECT_EQ(box.eval(0.0), 1.0);
  EXPECT_EQ(box.eval(0.49), 1.0);
  EXPECT_EQ(box.eval(0.5), 0.0);
  EXPECT_EQ(box.eval(NAN), 0.0);
  EXPECT_EQ(box.getTableWidth(3), 3);
}

TEST(FilterFunctionTest, TablesByFactor) {
  BoxFilterFunction box;
  struct Case {
    int factor;
    std::vector<float> table;
  };
  const Case cases[] = {
      // W = 2: h = 0, one entry, alone in the sum.
      {2, {1.0f}},
      // W = 3: h = 0, (W - 1)^2 = 4 entries of which only the first is written.
      {3, {1.0f, 0.0f, 0.0f, 0.0f}},
      // W = 4: h = 1, q = 2: distances 0, 0.5, 0.707 over 9 entries; only the centre is below 0.5.
      {4, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(box.makeFilterTable(c.factor), c.table);
    const float* built = box.buildFilterTable(c.factor);
    EXPECT_EQ(std::vector<float>(built, built + c.table.size()), c.table);
  }
}
