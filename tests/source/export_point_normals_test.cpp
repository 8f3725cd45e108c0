// The host's Phong normals held by point: every corner reads back its own host normal, made unit in single
// precision and turned into renderer axes (x, z, y), while the normals are kept by point; the builder gives up
// when more than one corner in eight brings other bits than its point's.
#include "source/export/mesh/PointNormals.h"

#include "tests/source/export_point_firsts_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

bool sameBits(const Vec3f& a, const Vec3f& b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

LONG pointOf(const CPolygon& polygon, std::size_t k) {
  const LONG points[4] = {polygon.a, polygon.b, polygon.c, polygon.d};
  return points[k];
}

std::string text(const Vec3f& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A host normal and the normal the mesh writes for it, worked out by hand.
struct Normal {
  Vector host;
  Vec3f written;
};

const Normal up{Vector(0, 2, 0), Vec3f{0, 0, 1}};                // made unit
const Normal slanted{Vector(3, 0, 4), Vec3f{0.6f, 0.8f, 0}};     // 3-4-5, made unit
const Normal back{Vector(0, 0, -1), Vec3f{0, -1, 0}};            // unit already
const Normal zero{Vector(0, 0, 0), Vec3f{1, 0, 0}};              // none: along x
const Normal tiny{Vector(1e-8f, 0, 0), Vec3f{1, 0, 0}};          // near zero: along x
const Normal upSigned{Vector(-0.0f, 2, 0), Vec3f{-0.0f, 0, 1}};  // up's value with other bits
const Normal side{Vector(-1, 0, 0), Vec3f{-1, 0, 0}};            // unit already
// Lengths at the limits of the two tests: within 1e-7 of 1 a normal is kept as it is, from 1e-7 away divided;
// below 1e-7 long it points along x.
const Normal justUnderUnit{Vector(0, 0.99999994f, 0), Vec3f{0, 0, 0.99999994f}};  // 1 - 2^-24 long: kept
const Normal justOverUnit{Vector(0, 1.00000012f, 0), Vec3f{0, 0, 1}};             // 1 + 2^-23 long: divided
const Normal shortest{Vector(0, 0, 0x1p-23f), Vec3f{0, 1, 0}};                    // 2^-23 long: divided
const Normal tooShort{Vector(0, 0, 0x1p-24f), Vec3f{1, 0, 0}};                    // 2^-24 long: along x
// The sums of squares nearest the band of those kept (1 - 2^-23 to 1 + 2^-23): at its top, 1 + 2^-23 (x 1, y^2 just
// above 2^-23) is 1 long, kept; just below it, 1 - 3 * 2^-24 ((1 - 2^-23)^2 + (2^-12)^2) is 1 - 2^-23 long, divided.
const Normal squaresAtTop{Vector(1, 0x1.6a09e6p-12f, 0), Vec3f{1, 0, 0x1.6a09e6p-12f}};
const Normal squaresJustBelow{Vector(0x1.fffffcp-1f, 0x1p-12f, 0), Vec3f{1, 0, 0x1.000002p-12f}};
// NaN long: kept, bits and all.
const Normal notANumber{Vector(std::bit_cast<float>(0x7fc00123u), 0, 0),
                        Vec3f{std::bit_cast<float>(0x7fc00123u), 0, 0}};

// A 2 x 2 grid of quads over 3 x 3 points: quad j * 2 + i is {a, a + 1, a + 4, a + 3} with a = j * 3 + i, so the
// centre point 4 is corner 2 of quad 0, 3 of quad 1, 1 of quad 2 and 0 of quad 3 (corners 2, 7, 9, 12).
std::vector<CPolygon> grid() {
  std::vector<CPolygon> quads;
  for (LONG j = 0; j < 2; ++j)
    for (LONG i = 0; i < 2; ++i) {
      const LONG a = j * 3 + i;
      quads.push_back(CPolygon{a, a + 1, a + 4, a + 3});
    }
  return quads;
}

// The grid's points' own normals: point p's corners bring pointNormals[p] unless a corner says otherwise.
const Normal pointNormals[9] = {up, slanted, back, zero, up, tiny, side, up, back};
const Normal pointsAtLimits[9] = {justUnderUnit, justOverUnit, notANumber, shortest, tooShort, up, slanted, back, side};
// Points 0, 1, 4, 3 take their normals four at a time, then 2, 5, 7, 6: each four all near unit length but one,
// just outside the band of those kept as they are.
const Normal pointsAtTheBand[9] = {
    justUnderUnit, squaresAtTop, squaresJustBelow, justOverUnit, back, side, back, squaresAtTop, up};

struct Case {
  const char* name;
  std::vector<CPolygon> polygons;
  LONG pointCount;
  // Corners whose host normal is not their point's.
  std::vector<std::pair<std::size_t, Normal>> corners;
  // Whether the normals are kept by point, and then the points marked as having a corner apart.
  bool kept;
  std::vector<std::size_t> apartPoints;
  const Normal (&points)[9] = pointNormals;
};

std::vector<CPolygon> withOutsidePoints() {
  std::vector<CPolygon> polygons = grid();
  // Names a point past the object's last and one before its first: those two corners are never read.
  polygons.push_back(CPolygon{8, 9, -1, 8});
  return polygons;
}

std::vector<CPolygon> withTriangle() {
  std::vector<CPolygon> polygons = grid();
  polygons[3].d = polygons[3].c;
  return polygons;
}

const Case cases[] = {
    {"Smooth", grid(), 9, {}, true, {}},
    {"ACornerApart", grid(), 9, {{9, slanted}}, true, {4}},
    // The same value with other bits is listed apart, and reads back as it is.
    {"ACornerWithOtherBits", grid(), 9, {{7, upSigned}}, true, {4}},
    {"CornersApartAtTwoPoints", grid(), 9, {{12, side}, {4, up}}, true, {1, 4}},
    // 2 of 16 corners apart is one in eight: still kept; 3 is more.
    {"OneInEightApart", grid(), 9, {{7, slanted}, {9, back}}, true, {4}},
    {"MoreThanOneInEightApart", grid(), 9, {{7, slanted}, {9, back}, {12, side}}, false, {}},
    // Flat shading: every quad brings its own normal at all four corners.
    {"Flat",
     grid(),
     9,
     {{0, up},
      {1, up},
      {2, up},
      {3, up},
      {4, slanted},
      {5, slanted},
      {6, slanted},
      {7, slanted},
      {8, back},
      {9, back},
      {10, back},
      {11, back},
      {12, side},
      {13, side},
      {14, side},
      {15, side}},
     false,
     {}},
    {"PointsOutsideTheObject", withOutsidePoints(), 9, {{9, slanted}}, true, {4}},
    {"Triangle", withTriangle(), 9, {{15, slanted}}, true, {8}},
    {"LengthsAtTheLimits", grid(), 9, {{9, justOverUnit}, {13, notANumber}}, true, {4, 5}, pointsAtLimits},
    {"SquaresAtTheBandOfUnitLength", grid(), 9, {}, true, {}, pointsAtTheBand},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PointNormalsTest : public testing::TestWithParam<Case> {};

TEST_P(PointNormalsTest, EveryCornerReadsItsOwnHostNormal) {
  const Case& param = GetParam();
  const std::size_t corners = 4 * param.polygons.size();
  // The corners' host normals and the normals written for them; none for a corner whose point the object lacks.
  std::vector<Vector> host(corners);
  std::vector<std::optional<Vec3f>> written(corners);
  for (std::size_t c = 0; c < corners; ++c) {
    const CPolygon& p = param.polygons[c / 4];
    const LONG point = pointOf(p, c % 4);
    if (point < 0 || point >= param.pointCount) continue;
    host[c] = param.points[point].host;
    written[c] = param.points[point].written;
  }
  for (const auto& [c, normal] : param.corners) {
    host[c] = normal.host;
    written[c] = normal.written;
  }
  for (unsigned threads : {1u, 3u}) {
    ThreadRunner runner(threads);
    PointNormals normals;
    ASSERT_EQ(normals.build(host.data(), param.polygons.data(), LONG(param.polygons.size()), param.pointCount, runner),
              param.kept)
        << threads << " threads";
    if (!param.kept) continue;
    for (std::size_t c = 0; c < corners; ++c) {
      if (!written[c]) continue;
      const CPolygon& p = param.polygons[c / 4];
      const LONG point = pointOf(p, c % 4);
      const Vec3f got = normals.of(c, point);
      EXPECT_TRUE(sameBits(got, *written[c])) << "corner " << c << ": " << text(got) << ", " << threads << " threads";
    }
    for (std::size_t p = 0; p < std::size_t(param.pointCount); ++p) {
      const bool marked = normals.apartBits()[p / 64] >> (p % 64) & 1u;
      EXPECT_EQ(marked, std::find(param.apartPoints.begin(), param.apartPoints.end(), p) != param.apartPoints.end())
          << "point " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corners, PointNormalsTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The census the walk takes on the way: whether every polygon names points of the object only, and the triangles
// among each piece of 16384 polygons, whether the normals are kept by point or not, as far as the walk read.
struct CensusCase {
  const char* name;
  std::vector<CPolygon> polygons;
  LONG pointCount;
  // Every corner brings its quad's own normal (flat shading, given up), else the same one.
  bool flat;
  bool allPlaceable;
  std::vector<std::uint64_t> trianglesByPiece;
};

void PrintTo(const CensusCase& c, std::ostream* os) { *os << c.name; }

// 40000 quads over 80002 points, every 1000th a triangle: 17 of them among the first 16384, 16 among the next,
// and 7 among the last 7232.
std::vector<CPolygon> stripWithTriangles() {
  std::vector<CPolygon> strip;
  for (LONG i = 0; i < 40000; ++i)
    strip.push_back(i % 1000 == 0 ? CPolygon{2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 3}
                                  : CPolygon{2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
  return strip;
}

const CensusCase censusCases[] = {
    {"Grid", grid(), 9, false, true, {0}},
    {"GridWithATriangle", withTriangle(), 9, false, true, {1}},
    {"FlatGrid", grid(), 9, true, true, {0}},
    {"PointsOutsideTheObject", withOutsidePoints(), 9, false, false, {}},
    {"StripOverThreePieces", stripWithTriangles(), 80002, false, true, {17, 16, 7}},
    // Given up about 10000 quads into the first piece (two corners a quad apart reach one in eight of the 160000
    // corners there): the rest is not read, so not counted.
    {"FlatStripGivenUpEarly", stripWithTriangles(), 80002, true, false, {}},
};

class PolygonCensusTest : public testing::TestWithParam<CensusCase> {};

TEST_P(PolygonCensusTest, CountsTrianglesByPiece) {
  const CensusCase& param = GetParam();
  std::vector<Vector> host(4 * param.polygons.size(), up.host);
  if (param.flat)
    for (std::size_t c = 0; c < host.size(); ++c) host[c] = Vector(0, Real(c / 4 + 1), 0);
  ThreadRunner runner(3);
  PointNormals normals;
  PolygonCensus census;
  EXPECT_EQ(
      normals.build(host.data(), param.polygons.data(), LONG(param.polygons.size()), param.pointCount, runner, &census),
      !param.flat);
  EXPECT_EQ(census.allPlaceable, param.allPlaceable);
  if (param.allPlaceable) {
    EXPECT_EQ(census.trianglesByPiece, param.trianglesByPiece);
  }
}

INSTANTIATE_TEST_SUITE_P(Polygons, PolygonCensusTest, testing::ValuesIn(censusCases),
                         [](const testing::TestParamInfo<CensusCase>& info) { return info.param.name; });

// A strip of quads long enough for several pieces of work, its points' corners split across the pieces' ends; every
// point's normal is one of the six axes (unit already, so written as it is, in renderer axes), and every 1000th
// 4096th quad's last corner, at every piece's start among them, brings the next axis.
TEST(PointNormalsStripTest, CornersSplitAcrossPiecesReadTheirOwnNormals) {
  constexpr LONG quads = 70000, points = 2 * (quads + 1);
  const Vector axes[6] = {Vector(1, 0, 0),  Vector(0, 1, 0),  Vector(0, 0, 1),
                          Vector(-1, 0, 0), Vector(0, -1, 0), Vector(0, 0, -1)};
  std::vector<CPolygon> strip;
  for (LONG i = 0; i < quads; ++i) strip.push_back(CPolygon{2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
  std::vector<Vector> host(4 * std::size_t(quads));
  std::vector<Vector> want(host.size());
  for (std::size_t c = 0; c < host.size(); ++c) {
    const CPolygon& p = strip[c / 4];
    const LONG point = pointOf(p, c % 4);
    const std::size_t axis = std::size_t(point) % 6 + (c % (4 * 4096) == 3 ? 1 : 0);
    host[c] = axes[axis % 6];
    want[c] = axes[axis % 6];
  }
  for (unsigned threads : {1u, 4u}) {
    ThreadRunner runner(threads);
    PointNormals normals;
    ASSERT_TRUE(normals.build(host.data(), strip.data(), quads, points, runner));
    std::size_t wrong = 0;
    for (std::size_t c = 0; c < host.size(); ++c) {
      const CPolygon& p = strip[c / 4];
      const LONG point = pointOf(p, c % 4);
      wrong += !sameBits(normals.of(c, point), Vec3f{want[c].x, want[c].z, want[c].y});
    }
    EXPECT_EQ(wrong, 0u) << threads << " threads";
  }
}

// Grids of 250 x 300 quads, five pieces of work, whose points are numbered row by row or in no order near their
// polygons (as after edits all over a mesh): each point's corners bring one of the six axes, but the third corner of
// every thirteenth quad and the first of the quad after it bring the next axis (at most 6 corners in 52 listed apart,
// whichever corner a point's normal comes from). Every corner reads back its own at any thread count, and exactly
// the points whose corners bring more than one normal are marked.
struct GridCase {
  const char* name;
  bool shuffled;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class PointNormalsGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(PointNormalsGridTest, CornersAcrossPiecesReadTheirOwnNormals) {
  constexpr LONG across = 250, rows = 300, points = (across + 1) * (rows + 1);
  std::vector<LONG> number(points);
  for (LONG p = 0; p < points; ++p) number[std::size_t(p)] = p;
  if (GetParam().shuffled) std::shuffle(number.begin(), number.end(), std::mt19937(7));
  std::vector<CPolygon> quads;
  for (LONG j = 0; j < rows; ++j)
    for (LONG i = 0; i < across; ++i) {
      const LONG a = j * (across + 1) + i;
      quads.push_back(CPolygon{number[std::size_t(a)], number[std::size_t(a + 1)], number[std::size_t(a + across + 2)],
                               number[std::size_t(a + across + 1)]});
    }
  const Vector axes[6] = {Vector(1, 0, 0),  Vector(0, 1, 0),  Vector(0, 0, 1),
                          Vector(-1, 0, 0), Vector(0, -1, 0), Vector(0, 0, -1)};
  std::vector<Vector> host(4 * quads.size());
  auto axesOfPoint = std::vector<std::vector<std::size_t>>(std::size_t(points));
  for (std::size_t c = 0; c < host.size(); ++c) {
    const std::size_t q = c / 4, point = std::size_t(pointOf(quads[q], c % 4));
    const bool other = (q % 13 == 0 && c % 4 == 2) || (q % 13 == 1 && c % 4 == 0);
    const std::size_t axis = (point + (other ? 1 : 0)) % 6;
    host[c] = axes[axis];
    axesOfPoint[point].push_back(axis);
  }
  for (unsigned threads : {1u, 4u}) {
    ThreadRunner runner(threads);
    PointNormals normals;
    ASSERT_TRUE(normals.build(host.data(), quads.data(), LONG(quads.size()), points, runner)) << threads << " threads";
    std::size_t wrong = 0;
    for (std::size_t c = 0; c < host.size(); ++c)
      wrong += !sameBits(normals.of(c, pointOf(quads[c / 4], c % 4)), Vec3f{host[c].x, host[c].z, host[c].y});
    EXPECT_EQ(wrong, 0u) << threads << " threads";
    std::size_t wronglyMarked = 0;
    for (std::size_t p = 0; p < std::size_t(points); ++p) {
      const std::vector<std::size_t>& brought = axesOfPoint[p];
      const bool several = std::any_of(brought.begin(), brought.end(), [&](std::size_t a) { return a != brought[0]; });
      wronglyMarked += several != bool(normals.apartBits()[p / 64] >> (p % 64) & 1u);
    }
    EXPECT_EQ(wronglyMarked, 0u) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, PointNormalsGridTest,
                         testing::Values(GridCase{"NumberedRowByRow", false}, GridCase{"NumberedInNoOrder", true}),
                         [](const testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// The points' first corners the walk takes on the way (PointFirsts) against a plain walk over the polygons in the
// host's order: exactly those when taken; not taken when a corner brings another normal than its point's others or
// a polygon names a point the object lacks. Every point's corners bring the axis of its number and one uv pair
// unless the fixture says otherwise; each case is walked on one thread and on eight.
enum class Taking { taken, untaken, either };

struct FirstsCase {
  std::string name;
  std::vector<CPolygon> polygons;
  LONG pointCount;
  // Each polygon's uvw coordinates a to d.
  std::vector<std::array<Vector, 4>> uvws;
  // Corners whose host normal is not their point's.
  std::vector<std::size_t> otherNormals = {};
  Taking taking = Taking::taken;
  // Whether the normals are kept by point.
  bool kept = true;
};

// A point's uvw coordinates where its corners agree: pairs repeat every 1000 points.
Vector uvwOfPoint(LONG point) { return Vector(Real(point % 1000) / 8.0f, Real(point / 1000) / 8.0f, 0); }

FirstsCase withPointUvs(std::string name, std::vector<CPolygon> polygons, LONG pointCount) {
  FirstsCase c{std::move(name), std::move(polygons), pointCount, {}};
  for (const CPolygon& polygon : c.polygons)
    c.uvws.push_back({uvwOfPoint(polygon.a), uvwOfPoint(polygon.b), uvwOfPoint(polygon.c), uvwOfPoint(polygon.d)});
  return c;
}

// quads quads along a strip over 2 * (quads + 1) points: quad i is {2i, 2i + 2, 2i + 3, 2i + 1}.
std::vector<CPolygon> strip(LONG quads) {
  std::vector<CPolygon> polygons;
  for (LONG i = 0; i < quads; ++i) polygons.push_back(CPolygon{2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
  return polygons;
}

// across x rows quads over (across + 1) x (rows + 1) points numbered row by row, written row by row: quad
// j * across + i is {a, a + 1, a + across + 2, a + across + 1} with a = j * (across + 1) + i.
std::vector<CPolygon> quadGrid(LONG across, LONG rows) {
  std::vector<CPolygon> quads;
  for (LONG j = 0; j < rows; ++j)
    for (LONG i = 0; i < across; ++i) {
      const LONG a = j * (across + 1) + i;
      quads.push_back(CPolygon{a, a + 1, a + across + 2, a + across + 1});
    }
  return quads;
}

// 200 x 250 quads, four pieces of work: piece 1 starts at quad 184 of row 81, so the points of row 82 up to column
// 184 are named by pieces 0 and 1.
constexpr LONG bigAcross = 200, bigRows = 250, bigPoints = (bigAcross + 1) * (bigRows + 1);

// The big grid, with two uv seams or triangles or both. Seams: the quads of column 184 bring u + 8 at their left
// corners, which come after their points' first corners, and those of column 40 bring u - 8 at their right corners,
// which come first for their points; column 184 starts piece 1 in row 81. Triangles: every fifth quad is one
// (c == d), whose fourth corner brings a pair of its own, never written; each moves the written corners after it
// down by one.
FirstsCase bigGrid(bool seams, bool triangles) {
  FirstsCase c = withPointUvs(std::string("BigGrid") + (seams ? "WithSeams" : "") + (triangles ? "WithTriangles" : ""),
                              quadGrid(bigAcross, bigRows), bigPoints);
  for (LONG j = 0; seams && j < bigRows; ++j) {
    std::array<Vector, 4>& right = c.uvws[std::size_t(j * bigAcross + 184)];
    right[0].x += 8.0f;
    right[3].x += 8.0f;
    std::array<Vector, 4>& left = c.uvws[std::size_t(j * bigAcross + 40)];
    left[1].x -= 8.0f;
    left[2].x -= 8.0f;
  }
  for (std::size_t q = 0; triangles && q < c.polygons.size(); q += 5) {
    c.polygons[q].d = c.polygons[q].c;
    c.uvws[q][3] = Vector(9, 9, 0);
  }
  return c;
}

// The fixture's polygons, with their coordinates, in a fixed shuffle.
FirstsCase shuffled(FirstsCase c) {
  std::vector<std::size_t> order(c.polygons.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  FirstsCase shuffledCase = c;
  for (std::size_t i = 0; i < order.size(); ++i) {
    shuffledCase.polygons[i] = c.polygons[order[i]];
    shuffledCase.uvws[i] = c.uvws[order[i]];
  }
  shuffledCase.name += "Shuffled";
  return shuffledCase;
}

FirstsCase zerosAndNaNs() {
  const pointfirsts::ZerosAndNaNs fixture;
  return FirstsCase{"SignedZerosAndNaNs", fixture.polygons, 8, fixture.uvws};
}

std::vector<FirstsCase> firstsCases() {
  std::vector<FirstsCase> all;
  all.push_back(withPointUvs("StripOfQuads", strip(3), 8));
  // Quads 0, 3 and 6 are triangles; the fourth corner of each brings a pair of its own, never written.
  FirstsCase triangles = withPointUvs("TrianglesAmongQuads", strip(8), 18);
  for (std::size_t q = 0; q < triangles.polygons.size(); q += 3) {
    triangles.polygons[q].d = triangles.polygons[q].c;
    triangles.uvws[q][3] = Vector(9, 9, 0);
  }
  all.push_back(triangles);
  // Points 4 and 7 of 9 are named by no polygon.
  all.push_back(withPointUvs("PointsNoPolygonNames", {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 8, 3, 6}}, 9));
  all.push_back(zerosAndNaNs());
  all.push_back(withPointUvs("NoPolygons", {}, 3));
  // Quad 1 names point 4 at corners b and c, which bring other pairs: the second is apart within its own polygon.
  FirstsCase twice = withPointUvs("AQuadNamingAPointTwice", {{0, 1, 2, 3}, {1, 4, 4, 2}, {4, 5, 6, 2}}, 7);
  twice.uvws[1][2] = Vector(0.5f, 0.5f, 0);
  all.push_back(twice);
  all.push_back(bigGrid(false, false));
  all.push_back(bigGrid(false, true));
  all.push_back(bigGrid(true, false));
  all.push_back(bigGrid(true, true));
  // A single piece of work: no corner meets a point another piece claimed.
  all.push_back(shuffled(withPointUvs("SmallGrid", quadGrid(7, 5), 48)));
  // A strip over four pieces of work and one more point, named by the first corner of a quad in each piece, with
  // pairs A, B, A, C: near the end of piece 0, and near the start of the others, which tend to claim it first on
  // several threads. Whichever piece claims it, its first corner is piece 0's, and the B and C corners are apart.
  const LONG quads = 50000, shared = 2 * (quads + 1);
  FirstsCase acrossPieces = withPointUvs("APointInFourPieces", strip(quads), shared + 1);
  const std::pair<std::size_t, Real> namings[] = {{16000, 0.25f}, {16389, 0.5f}, {32773, 0.25f}, {49157, 0.75f}};
  for (const auto& [quad, u] : namings) {
    acrossPieces.polygons[quad].a = shared;
    acrossPieces.uvws[quad][0] = Vector(u, 0.5f, 0);
  }
  all.push_back(acrossPieces);
  FirstsCase shuffledSeams = shuffled(bigGrid(true, false));
  shuffledSeams.taking = Taking::either;
  all.push_back(shuffledSeams);
  // Four pairs a point: taken or not, but exact when taken.
  FirstsCase cornerPairs = bigGrid(false, false);
  cornerPairs.name += "WithAPairACorner";
  for (std::size_t q = 0; q < cornerPairs.uvws.size(); ++q)
    for (std::size_t k = 0; k < 4; ++k) cornerPairs.uvws[q][k] = Vector(Real(k), Real(q), 0);
  cornerPairs.taking = Taking::either;
  all.push_back(cornerPairs);
  FirstsCase otherNormal = withPointUvs("ACornerOfAnotherNormal", strip(3), 8);
  otherNormal.otherNormals = {6};
  otherNormal.taking = Taking::untaken;
  all.push_back(otherNormal);
  FirstsCase otherNormalLast = bigGrid(false, false);
  otherNormalLast.name += "WithACornerOfAnotherNormalLast";
  // The last quad's first corner, whose point three quads before it name.
  otherNormalLast.otherNormals = {4 * otherNormalLast.polygons.size() - 4};
  otherNormalLast.taking = Taking::untaken;
  all.push_back(otherNormalLast);
  // 2 corners in 12 of another normal: the normals are not kept.
  FirstsCase given = withPointUvs("GivenUp", strip(3), 8);
  given.otherNormals = {1, 6};
  given.taking = Taking::untaken;
  given.kept = false;
  all.push_back(given);
  FirstsCase missing = withPointUvs("APolygonNamingAMissingPoint", strip(3), 8);
  missing.polygons.push_back(CPolygon{6, 8, 9, 7});
  missing.uvws.push_back({uvwOfPoint(6), uvwOfPoint(8), uvwOfPoint(9), uvwOfPoint(7)});
  missing.taking = Taking::untaken;
  all.push_back(missing);
  return all;
}

std::string describe(const Vec2f& uv) {
  return "(" + std::to_string(std::bit_cast<std::uint32_t>(uv.x)) + ", " +
         std::to_string(std::bit_cast<std::uint32_t>(uv.y)) + ")";
}

// The first place where the walk's first corners differ from the reference's; empty when they agree.
std::string firstDifference(const PointFirsts& got, const PointFirsts& want) {
  if (got.corner.size() != want.corner.size() || got.uv.size() != want.uv.size())
    return "points: " + std::to_string(got.corner.size()) + " first corners, " + std::to_string(got.uv.size()) +
           " pairs";
  for (std::size_t p = 0; p < want.corner.size(); ++p) {
    if (got.corner[p] != want.corner[p])
      return "point " + std::to_string(p) + ": first corner " + std::to_string(got.corner[p]) + ", not " +
             std::to_string(want.corner[p]);
    if (want.corner[p] != PointFirsts::none && !pointfirsts::sameBits(got.uv[p], want.uv[p]))
      return "point " + std::to_string(p) + ": pair " + describe(got.uv[p]) + ", not " + describe(want.uv[p]);
  }
  for (const auto& [name, gotBits, wantBits] :
       {std::tuple{"first", &got.bits, &want.bits}, std::tuple{"apart", &got.apartBits, &want.apartBits}}) {
    if (gotBits->size() != wantBits->size())
      return std::string(name) + " bits: " + std::to_string(gotBits->size()) + " words";
    for (std::size_t w = 0; w < wantBits->size(); ++w)
      if ((*gotBits)[w] != (*wantBits)[w])
        return std::string(name) + " bits, word " + std::to_string(w) + ": " + std::to_string((*gotBits)[w]) +
               ", not " + std::to_string((*wantBits)[w]);
  }
  std::vector<CornerUv> apart(got.apart.begin(), got.apart.end());
  std::sort(apart.begin(), apart.end(), [](const CornerUv& a, const CornerUv& b) { return a.corner < b.corner; });
  if (apart.size() != want.apart.size())
    return std::to_string(apart.size()) + " corners apart, not " + std::to_string(want.apart.size());
  for (std::size_t n = 0; n < apart.size(); ++n)
    if (apart[n].corner != want.apart[n].corner || !pointfirsts::sameBits(apart[n].uv, want.apart[n].uv))
      return "corner apart " + std::to_string(n) + ": " + std::to_string(apart[n].corner) + " " +
             describe(apart[n].uv) + ", not " + std::to_string(want.apart[n].corner) + " " + describe(want.apart[n].uv);
  return "";
}

TEST(PointFirstsTest, TakenExactlyAsThePolygonsAreWritten) {
  const Vector axes[6] = {Vector(1, 0, 0),  Vector(0, 1, 0),  Vector(0, 0, 1),
                          Vector(-1, 0, 0), Vector(0, -1, 0), Vector(0, 0, -1)};
  for (const FirstsCase& param : firstsCases()) {
    SCOPED_TRACE(param.name);
    const std::size_t corners = 4 * param.polygons.size();
    std::vector<Vector> host(corners);
    for (std::size_t c = 0; c < corners; ++c) {
      const LONG point = pointOf(param.polygons[c / 4], c % 4);
      const bool other = std::find(param.otherNormals.begin(), param.otherNormals.end(), c) != param.otherNormals.end();
      host[c] = axes[(std::size_t(std::max<LONG>(point, 0)) + (other ? 1 : 0)) % 6];
    }
    const pointfirsts::UvwDocument document(std::vector<Vector>(std::size_t(param.pointCount)), param.polygons,
                                            param.uvws);
    std::vector<LONG> written(param.polygons.size());
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = LONG(i);
    // Untaken: nothing to compare (a polygon may name a point the object lacks).
    const PointFirsts want =
        param.taking == Taking::untaken
            ? PointFirsts()
            : pointfirsts::referenceFirsts(param.polygons, written, std::size_t(param.pointCount), param.uvws);
    for (const unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      ThreadRunner runner(threads);
      PointNormals normals;
      PolygonCensus census;
      PointFirsts firsts;
      const bool kept = normals.build(host.data(), document.object()->GetPolygons(), LONG(param.polygons.size()),
                                      param.pointCount, runner, &census, &document.uvws(), &firsts);
      EXPECT_EQ(kept, param.kept);
      if (param.taking != Taking::either) {
        EXPECT_EQ(firsts.taken, param.taking == Taking::taken);
      }
      if (firsts.taken) {
        EXPECT_EQ(firstDifference(firsts, want), "");
      }
      // Taking the first corners leaves the normals as they are.
      std::size_t wrong = 0;
      for (std::size_t c = 0; kept && c < corners; ++c) {
        const LONG point = pointOf(param.polygons[c / 4], c % 4);
        if (point >= 0 && point < param.pointCount) wrong += !sameBits(normals.of(c, point), rendererNormal(host[c]));
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

// Without the host's normals the walk holds none, but takes the census and the first corners all the same: as the
// plain walk gives them, where nothing but another normal at a point kept them from being taken.
TEST(PointFirstsTest, TakenWithoutTheHostsNormalsToo) {
  for (const FirstsCase& param : firstsCases()) {
    if (!param.kept) continue;
    SCOPED_TRACE(param.name);
    const pointfirsts::UvwDocument document(std::vector<Vector>(std::size_t(param.pointCount)), param.polygons,
                                            param.uvws);
    std::vector<LONG> written(param.polygons.size());
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = LONG(i);
    const bool placeable = std::all_of(param.polygons.begin(), param.polygons.end(), [&](const CPolygon& polygon) {
      for (int k = 0; k < 4; ++k)
        if (pointOf(polygon, k) < 0 || pointOf(polygon, k) >= param.pointCount) return false;
      return true;
    });
    const Taking taking = param.otherNormals.empty() || !placeable ? param.taking : Taking::taken;
    for (const unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      ThreadRunner runner(threads);
      PolygonCensus census;
      PointFirsts firsts;
      EXPECT_EQ(PointNormals().build(nullptr, document.object()->GetPolygons(), LONG(param.polygons.size()),
                                     param.pointCount, runner, &census, &document.uvws(), &firsts),
                param.polygons.empty());
      EXPECT_EQ(census.allPlaceable, placeable);
      if (taking != Taking::either) {
        EXPECT_EQ(firsts.taken, taking == Taking::taken);
      }
      if (firsts.taken) {
        EXPECT_EQ(firstDifference(firsts, pointfirsts::referenceFirsts(param.polygons, written,
                                                                       std::size_t(param.pointCount), param.uvws)),
                  "");
      }
    }
  }
}

}  // namespace
