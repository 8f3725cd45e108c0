// How the weld's parts share points whose numbers do not tell neighbours: by position, cut into parts of about equal
// counts along the widest axis; and the test that tells whether the numbers do. Expected parts are worked out by
// hand from the cuts: with n sampled values sorted, part i starts past the value at place i * n / parts.
#include "source/export/mesh/PositionParts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace {

using welding::numbersNearPolygons;
using welding::PositionParts;

std::vector<unsigned> partsOf(const std::vector<Vector>& points, unsigned parts) {
  const PositionParts positionParts(points.data(), points.size(), parts);
  std::vector<unsigned> result;
  for (const Vector& point : points) result.push_back(positionParts.of(point));
  return result;
}

TEST(PositionPartsTest, CutsTheWidestAxisIntoPartsOfAboutEqualCounts) {
  struct Case {
    std::string what;
    std::vector<Vector> points;
    unsigned parts;
    std::vector<unsigned> expected;
  };
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const std::vector<Case> cases = {
      // Sorted x: 0..7; cuts at the values at places 2, 4 and 6: 2, 4, 6. A value at a cut stays below it.
      {"eight points along x, four parts",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}},
       4,
       {0, 0, 0, 1, 1, 2, 2, 3}},
      // z spreads over 30, x over 3: cut along z at the value at place 2 of 4, z = 20.
      {"the widest axis is z, numbers in no order", {{3, 0, 30}, {0, 0, 0}, {2, 0, 20}, {1, 0, 10}}, 2, {1, 0, 0, 0}},
      // y spreads over 4, x over 2 (its infinity is left out of the spread); cut at the value at place 2 of the 4
      // left after the NaN: y = 2. The NaN falls to the first part, -0 and +0 to one part.
      {"a NaN, an infinity, and -0 at +0",
       {{0, nan, 0}, {std::numeric_limits<Real>::infinity(), 2, 0}, {1, -0.0f, 0}, {1, 0.0f, 0}, {2, 4, 0}},
       2,
       {0, 0, 0, 0, 1}},
      {"one part", {{5, 0, 0}, {-5, 0, 0}}, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(partsOf(c.points, c.parts), c.expected);
  }
}

TEST(PositionPartsTest, TellsWhetherPolygonsHaveTheirPointsInOneBlockOfNumbers) {
  struct Case {
    std::string what;
    std::vector<CPolygon> polygons;
    bool expected;
  };
  // Blocks of four numbers: 0-3, 4-7, 8-11.
  const std::vector<Case> cases = {
      {"every polygon in one block", {{0, 1, 2, 3}, {4, 5, 6, 6}, {8, 9, 10, 11}, {0, 2, 3, 3}}, true},
      {"every polygon across blocks", {{0, 4, 8, 9}, {3, 4, 5, 6}, {1, 2, 7, 7}, {11, 0, 1, 2}}, false},
      {"seven in eight",
       {{0, 1, 2, 3},
        {4, 5, 6, 6},
        {8, 9, 10, 11},
        {0, 2, 3, 3},
        {4, 5, 6, 7},
        {8, 8, 9, 9},
        {1, 2, 3, 3},
        {3, 4, 5, 5}},
       true},
      {"six in eight",
       {{0, 1, 2, 3},
        {4, 5, 6, 6},
        {8, 9, 10, 11},
        {0, 2, 3, 3},
        {4, 5, 6, 7},
        {8, 8, 9, 12},
        {1, 2, 3, 3},
        {3, 4, 5, 5}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LONG> listed;
    for (std::size_t i = 0; i < c.polygons.size(); ++i) listed.push_back(LONG(i));
    EXPECT_EQ(numbersNearPolygons(c.polygons.data(), listed.data(), listed.size(), 4), c.expected);
  }
}

}  // namespace
