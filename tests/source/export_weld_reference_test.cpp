// The weld's answer (WeldedCorners, read as its header documents it) against a plain reference weld written here:
// walking the corners in written order, a corner's vertex is the first corner of its (position, normal) and its uv
// pair the first corner of its uv, every value compared by the keys of its floats (+0 and -0 one key, every NaN one
// key). Each small fixture drives one of the weld's fast paths; the large ones spread over every part of eight
// threads.
#include "source/export/MaterialGroups.h"
#include "source/export/mesh/UvTransform.h"
#include "source/export/mesh/VertexWelding.h"

#include "platform/host/harness/HostHarness.h"
#include "tests/source/export_geometry_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace geometrytest;

// Which points the fixture says may bring more than one normal (WeldingInput::normalsApart).
enum class Apart {
  // Exactly the points whose corners bring more than one normal.
  exact,
  // No bits: any corner may.
  unknown,
  // Every point, whether it does or not.
  everyPoint,
};

struct Fixture {
  std::string what;
  std::vector<Vector> points = {};
  // A triangle names its third point twice (c == d).
  std::vector<CPolygon> polygons = {};
  // Each polygon's uvw coordinates a to d.
  std::vector<std::array<Vector, 4>> uvws = {};
  // Each polygon's normals a to d; none: without normals.
  std::vector<std::array<Vec3f, 4>> normals = {};
  Apart apart = Apart::exact;
  // The polygons in written order; none: in their own order.
  std::vector<LONG> listed = {};
  Real unitScale = 1.0f;
};

std::uint32_t floatKey(float value) {
  if (value == 0.0f) return 0u;
  if (std::isnan(value)) return 0x7fc00000u;
  return std::bit_cast<std::uint32_t>(value);
}

int cornersOf(const CPolygon& polygon) { return polygon.c == polygon.d ? 3 : 4; }

LONG pointOf(const CPolygon& polygon, int k) {
  const LONG points[4] = {polygon.a, polygon.b, polygon.c, polygon.d};
  return points[k];
}

std::vector<LONG> writtenOrder(const Fixture& f) {
  if (!f.listed.empty()) return f.listed;
  std::vector<LONG> all(f.polygons.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = LONG(i);
  return all;
}

// Each corner's first corner of its vertex and of its uv pair, corner by corner in written order.
struct Answer {
  std::vector<std::uint32_t> vertex;
  std::vector<std::uint32_t> uv;
};

Answer referenceWeld(const Fixture& f) {
  Answer answer;
  std::map<std::array<std::uint32_t, 6>, std::uint32_t> vertices;
  std::map<std::array<std::uint32_t, 2>, std::uint32_t> uvs;
  std::uint32_t c = 0;
  for (const LONG polygon : writtenOrder(f))
    for (int k = 0; k < cornersOf(f.polygons[polygon]); ++k, ++c) {
      const Vec3f p = rendererPosition(f.points[pointOf(f.polygons[polygon], k)], f.unitScale);
      const Vec3f n = f.normals.empty() ? Vec3f{0, 0, 0} : f.normals[polygon][k];
      const std::array<std::uint32_t, 6> vertexKey{floatKey(p.x), floatKey(p.y), floatKey(p.z),
                                                   floatKey(n.x), floatKey(n.y), floatKey(n.z)};
      answer.vertex.push_back(vertices.emplace(vertexKey, c).first->second);
      const Vec2f uv = weldedUv(f.uvws[polygon][k]);
      answer.uv.push_back(uvs.emplace(std::array<std::uint32_t, 2>{floatKey(uv.x), floatKey(uv.y)}, c).first->second);
    }
  return answer;
}

// The weld of the fixture, read as WeldedCorners documents it; every promise about which entries are written, about
// the bits and about the uv pairs written is checked on the way.
Answer weldOf(const Fixture& f, unsigned threads) {
  HostHarness host;
  PolygonObject* object = PolygonObject::Alloc(LONG(f.points.size()), LONG(f.polygons.size()));
  for (std::size_t i = 0; i < f.points.size(); ++i) object->GetPoints()[i] = f.points[i];
  UVWTag* tag = UVWTag::Alloc(LONG(f.polygons.size()));
  for (std::size_t i = 0; i < f.polygons.size(); ++i) {
    object->GetPolygons()[i] = f.polygons[i];
    setUvw(tag, LONG(i), UVWStruct{f.uvws[i][0], f.uvws[i][1], f.uvws[i][2], f.uvws[i][3]});
  }
  appendTag(object, tag);
  addTextureTag(object, nullptr);
  host.document()->InsertObject(object, nullptr, nullptr);
  const MaterialGroups groups(object);
  const PolygonUvws uvws(host.document(), object, groups);
  EXPECT_TRUE(uvws.ready());

  const std::vector<LONG> listed = writtenOrder(f);
  std::uint32_t cornerCount = 0;
  for (const LONG polygon : listed) cornerCount += std::uint32_t(cornersOf(f.polygons[polygon]));
  // The points whose corners bring more than one normal.
  std::vector<std::uint64_t> apartBits(f.points.size() / 64 + 1, 0);
  std::map<LONG, std::set<std::array<std::uint32_t, 3>>> normalsAt;
  if (!f.normals.empty())
    for (const LONG polygon : listed)
      for (int k = 0; k < cornersOf(f.polygons[polygon]); ++k) {
        const Vec3f& n = f.normals[polygon][k];
        normalsAt[pointOf(f.polygons[polygon], k)].insert({floatKey(n.x), floatKey(n.y), floatKey(n.z)});
      }
  for (std::size_t p = 0; p < f.points.size(); ++p)
    if (f.apart == Apart::everyPoint || normalsAt[LONG(p)].size() > 1)
      apartBits[p / 64] |= std::uint64_t(1) << (p % 64);

  WeldingInput input;
  input.points = f.points.data();
  input.pointCount = f.points.size();
  input.unitScale = f.unitScale;
  input.polygons = object->GetPolygons();
  input.listed = listed.data();
  input.listedCount = listed.size();
  input.cornerCount = cornerCount;
  input.withNormals = !f.normals.empty();
  if (input.withNormals && f.apart != Apart::unknown) input.normalsApart = apartBits.data();
  input.normalsOf = [&](LONG polygon, Vec3f(&normals)[4]) {
    for (int k = 0; k < 4; ++k) normals[k] = f.normals[polygon][k];
  };
  input.uvws = &uvws;
  // Pairs the weld does not write keep a value no fixture's corner brings.
  std::vector<Vec2f> pairs;
  input.uvPairsFor = [&](std::uint64_t count) {
    pairs.assign(count, Vec2f{-7777.0f, -7777.0f});
    return pairs.data();
  };
  ThreadRunner runner(threads);
  const WeldedCorners welded = weldCorners(
      input, PositionClasses(f.points.data(), f.points.size(), f.unitScale, threads, runner), threads, runner);

  Answer answer;
  std::vector<LONG> pointOfCorner;
  std::vector<std::array<std::uint32_t, 2>> uvKeyOfCorner;
  for (const LONG polygon : listed)
    for (int k = 0; k < cornersOf(f.polygons[polygon]); ++k) {
      pointOfCorner.push_back(pointOf(f.polygons[polygon], k));
      const Vec2f uv = weldedUv(f.uvws[polygon][k]);
      uvKeyOfCorner.push_back({floatKey(uv.x), floatKey(uv.y)});
    }
  // The corners that bring their vertex and their uv pair first, in order: a value's number is its first corner's
  // place here.
  std::vector<std::uint32_t> firstVertexCorners, firstUvCorners;
  for (std::uint32_t c = 0; c < cornerCount; ++c) {
    if (welded.firstVertices.test(c)) firstVertexCorners.push_back(c);
    if (welded.firstUvs.test(c)) firstUvCorners.push_back(c);
  }
  for (std::uint32_t c = 0; c < cornerCount; ++c) {
    const std::uint32_t pointVertex = welded.pointVertex[std::size_t(pointOfCorner[c])];
    // The vertex: the point's, when the point has a first corner and brings one vertex.
    if (!(pointVertex & vertexApart)) {
      EXPECT_LT(pointVertex, firstVertexCorners.size()) << "corner " << c;
      answer.vertex.push_back(pointVertex < firstVertexCorners.size() ? firstVertexCorners[pointVertex] : noCorner);
    } else {
      EXPECT_NE(welded.vertexOf.size(), 0u) << "corner " << c;
      answer.vertex.push_back(welded.vertexOf.size() ? welded.vertexOf[c] : noCorner);
    }
    // The uv pair: the point's, unless the corner is answered on its own.
    const bool own = pointVertex == noCorner || welded.uvApart.test(c);
    std::uint32_t number = welded.pointUv[std::size_t(pointOfCorner[c])];
    if (own) {
      EXPECT_LT(welded.uvApart.rank(c), welded.cornerUv.size()) << "corner " << c;
      number = welded.uvApart.rank(c) < welded.cornerUv.size() ? welded.cornerUv[welded.uvApart.rank(c)] : noCorner;
    }
    EXPECT_LT(number, firstUvCorners.size()) << "corner " << c;
    answer.uv.push_back(number < firstUvCorners.size() ? firstUvCorners[number] : noCorner);
    EXPECT_EQ(welded.firstVertices.test(c), answer.vertex[c] == c) << "corner " << c;
    EXPECT_EQ(welded.firstUvs.test(c), answer.uv[c] == c) << "corner " << c;
  }
  // Each pair written once the weld is over, with the value of the corner that brings it first.
  EXPECT_EQ(pairs.size(), firstUvCorners.size());
  for (std::size_t n = 0; n < std::min(pairs.size(), firstUvCorners.size()); ++n)
    EXPECT_EQ((std::array<std::uint32_t, 2>{floatKey(pairs[n].x), floatKey(pairs[n].y)}),
              uvKeyOfCorner[firstUvCorners[n]])
        << "pair " << n << ", first brought by corner " << firstUvCorners[n];
  for (std::size_t p = 0; p < f.points.size(); ++p)
    if (welded.pointVertex[p] == noCorner) {
      EXPECT_EQ(welded.pointUv[p], noCorner) << "point " << p;
    }
  return answer;
}

const Real nan = std::numeric_limits<Real>::quiet_NaN();
const Vec3f up{0, 1, 0}, side{1, 0, 0}, back{0, 0, 1};

std::array<Vector, 4> square() { return {Vector{0, 0, 0}, Vector{1, 0, 0}, Vector{1, 1, 0}, Vector{0, 1, 0}}; }

// A fan of triangles around point 0, each with a normal of its own at the apex: more vertices at one position than
// a short list holds.
Fixture fan(int triangles, bool duplicateApex) {
  Fixture f{"a fan of " + std::to_string(triangles) + " normals at one point" +
            (duplicateApex ? ", its apex a point a triangle" : "")};
  f.points.push_back({0, 1, 0});
  for (int i = 0; i < triangles; ++i) f.points.push_back({Real(std::cos(i)), 0, Real(std::sin(i))});
  for (int i = 0; i < triangles; ++i) {
    LONG apex = 0;
    if (duplicateApex && i > 0) {
      apex = LONG(f.points.size());
      f.points.push_back({0, 1, 0});
    }
    const LONG b = 1 + i, c = 1 + (i + 1) % triangles;
    f.polygons.push_back(CPolygon{apex, b, c, c});
    f.uvws.push_back({Vector{0.5f, 0, 0}, Vector{Real(i % 3), 1, 0}, Vector{Real((i + 1) % 3), 1, 0},
                      Vector{Real((i + 1) % 3), 1, 0}});
    const Vec3f own{Real(std::cos(i)), 0.5f, Real(std::sin(i))};
    f.normals.push_back({own, own, own, own});
  }
  return f;
}

// A grid of cells; a column of seam points copies the middle column's; every seventh point's corners bring the
// normal of their cell, the others one normal; every cell's uv runs 0 to 1, so pairs repeat across points, but in
// the first pointUvRows rows, where each point brings a pair of its own. The cells are written every other row
// first.
Fixture grid(LONG side, LONG pointUvRows = 0) {
  Fixture f{"a " + std::to_string(side) + " x " + std::to_string(side) + " grid with a seam" +
            (pointUvRows ? ", a uv pair a point in its first " + std::to_string(pointUvRows) + " rows" : "")};
  const LONG row = side + 1, middle = side / 2;
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i) f.points.push_back({Real(i), 0, Real(j)});
  for (LONG j = 0; j < row; ++j) f.points.push_back({Real(middle), 0, Real(j)});
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      const CPolygon quad = seamedGridQuad(side, i, j);
      f.polygons.push_back(quad);
      std::array<Vector, 4> uvs = square();
      if (j < pointUvRows)
        for (int k = 0; k < 4; ++k)
          uvs[k] = Vector{Real(pointOf(quad, k) % row) / Real(side), Real(j + k / 2) / Real(side), 0};
      f.uvws.push_back(uvs);
      std::array<Vec3f, 4> normals;
      for (int k = 0; k < 4; ++k)
        normals[k] = pointOf(quad, k) % 7 == 0 ? Vec3f{Real(i), 1, Real(j)} : Vec3f{0, 1, Real(pointOf(quad, k) % 5)};
      f.normals.push_back(normals);
    }
  for (int parity : {1, 0})
    for (LONG j = parity; j < side; j += 2)
      for (LONG i = 0; i < side; ++i) f.listed.push_back(j * side + i);
  return f;
}

// The fixture with its points numbered by a fixed shuffle, so that no polygon's points are neighbours in number.
Fixture scattered(Fixture f) {
  std::vector<LONG> place(f.points.size());
  for (std::size_t i = 0; i < place.size(); ++i) place[i] = LONG(i);
  std::mt19937 shuffle(11);
  std::shuffle(place.begin(), place.end(), shuffle);
  const std::vector<Vector> points = f.points;
  for (std::size_t i = 0; i < points.size(); ++i) f.points[std::size_t(place[i])] = points[i];
  for (CPolygon& polygon : f.polygons)
    polygon = CPolygon{place[std::size_t(polygon.a)], place[std::size_t(polygon.b)], place[std::size_t(polygon.c)],
                       place[std::size_t(polygon.d)]};
  f.what += ", its points numbered in no order";
  return f;
}

// The fixture with every corner bringing a uv pair of its own: four uv candidates a point, more than the room a
// welding part starts with for them.
Fixture cornerPairs(Fixture f) {
  for (std::size_t q = 0; q < f.uvws.size(); ++q)
    for (int k = 0; k < 4; ++k) f.uvws[q][std::size_t(k)] = Vector{Real(q) / 1024.0f, Real(k), 0};
  f.what += ", every corner a uv pair of its own";
  return f;
}

// The fixture with a few corners bringing again the pair of a corner far before them: a repeat or two among many
// thousands of pairs in a share, so that the first of a repeated pair often finds another pair's hash where it
// would have kept its own.
Fixture fewAgain(Fixture f) {
  for (std::size_t q = 4099; q < f.uvws.size(); q += 4099) f.uvws[q][0] = f.uvws[q / 2][1];
  f.what += ", a few of them brought again far away";
  return f;
}

std::vector<Fixture> fixtures() {
  std::vector<Fixture> all;
  // Quads 0 1 2 3 and 1 4 5 2 share an edge.
  const std::vector<Vector> strip{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  const std::vector<CPolygon> stripQuads{{0, 1, 2, 3}, {1, 4, 5, 2}};
  all.push_back({"every point alone, one normal each, uv pairs shared at the edge",
                 strip,
                 stripQuads,
                 {square(), {Vector{1, 0, 0}, Vector{2, 0, 0}, Vector{2, 1, 0}, Vector{1, 1, 0}}},
                 {{up, up, up, up}, {up, up, up, up}}});
  all.push_back({"without normals", strip, stripQuads, {square(), square()}});
  all.push_back({"a corner at the shared edge brings another normal",
                 strip,
                 stripQuads,
                 {square(), square()},
                 {{up, up, up, up}, {side, up, up, up}}});
  all.push_back({"the same, no bits given",
                 strip,
                 stripQuads,
                 {square(), square()},
                 {{up, up, up, up}, {side, up, up, up}},
                 Apart::unknown});
  all.push_back({"every point said apart, one normal each",
                 strip,
                 stripQuads,
                 {square(), square()},
                 {{up, up, up, up}, {up, up, up, up}},
                 Apart::everyPoint});
  // Points 4 and 5 of the second quad stand where 1 and 2 are; point 4 is at x = -0 where point 0 is at +0.
  all.push_back({"points sharing a position, -0 at +0",
                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {-0.0f, 0, 0}, {2, 1, 0}},
                 {{0, 1, 2, 3}, {4, 6, 7, 5}},
                 {square(), square()},
                 {{up, up, up, up}, {up, back, up, up}}});
  all.push_back({"NaN positions, normals and uvs",
                 {{nan, 0, 0}, {1, 0, 0}, {1, 1, 0}, {nan, 0, 0}, {1, 0, 0}},
                 {{0, 1, 2, 2}, {3, 4, 2, 2}},
                 {{Vector{nan, 0, 0}, Vector{1, -0.0f, 0}, Vector{nan, 1, 0}, Vector{nan, 1, 0}},
                  {Vector{-nan, 0, 0}, Vector{1, 0, 0}, Vector{nan, 1, 0}, Vector{nan, 1, 0}}},
                 {{Vec3f{nan, 1, 0}, up, up, up}, {Vec3f{-nan, 1, 0}, Vec3f{0, 1, -0.0f}, up, up}}});
  all.push_back({"a uv pair that comes back to a point after another",
                 {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {-1, 0, 1}, {-1, 0, 0}, {-1, 0, -1}},
                 {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 1}},
                 {square(),
                  {Vector{1, 1, 0}, Vector{0, 1, 0}, Vector{0, 0.5f, 0}, Vector{1, 0, 0}},
                  {Vector{0, 0, 0}, Vector{0.5f, 0.5f, 0}, Vector{0.25f, 0, 0}, Vector{1, 0, 0}}}});
  all.push_back({"triangles and quads written out of point order",
                 strip,
                 {{3, 2, 5, 5}, {0, 1, 2, 3}, {1, 4, 5, 2}, {2, 1, 0, 0}},
                 {square(), square(), square(), square()},
                 {{up, up, up, up}, {up, up, side, up}, {up, up, up, up}, {back, up, up, up}},
                 Apart::exact,
                 {2, 0, 3, 1},
                 2.0f});
  all.push_back(fan(3, false));
  all.push_back(fan(40, false));
  all.push_back(fan(40, true));
  all.push_back(grid(300));
  // Each part meets thousands of pairs of their own before the repeating cells.
  all.push_back(grid(300, 150));
  all.push_back(scattered(grid(300, 150)));
  all.push_back(cornerPairs(grid(300)));
  all.push_back(fewAgain(cornerPairs(grid(300))));
  Fixture withoutNormals = grid(300);
  withoutNormals.what += ", without normals";
  withoutNormals.normals.clear();
  all.push_back(withoutNormals);
  return all;
}

TEST(WeldReferenceTest, EveryCornerTakesTheFirstCornerOfItsVertexAndOfItsUvPair) {
  for (const Fixture& f : fixtures())
    for (const unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(f.what + ", " + std::to_string(threads) + " threads");
      const Answer expected = referenceWeld(f);
      const Answer welded = weldOf(f, threads);
      ASSERT_EQ(welded.vertex.size(), expected.vertex.size());
      for (std::size_t c = 0; c < expected.vertex.size(); ++c) {
        ASSERT_EQ(welded.vertex[c], expected.vertex[c]) << "vertex of corner " << c;
        ASSERT_EQ(welded.uv[c], expected.uv[c]) << "uv pair of corner " << c;
      }
    }
}

}  // namespace
