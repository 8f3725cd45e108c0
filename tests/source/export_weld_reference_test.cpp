// The weld's answer (WeldedCorners, read as its header documents it) against a plain reference weld written here:
// walking the corners in written order, a corner's vertex is the first corner of its (position, normal) and its uv
// pair the first corner of its uv, every value compared by the keys of its floats (+0 and -0 one key, every NaN one
// key). Each small fixture drives one of the weld's fast paths; the large ones spread over every part of eight
// threads. Where every point's corners bring one normal, the weld is also given the points' first corners, as the
// walk over the host's normals takes them: by point where every point is alone at its position, it must answer
// the same.
#include "source/export/mesh/UvTransform.h"
#include "source/export/mesh/VertexWelding.h"

#include "tests/source/export_geometry_fixtures.h"
#include "tests/source/export_point_firsts_reference.h"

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
  // Every point alone at its position: given the points' first corners, the weld goes by point.
  bool alone = false;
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

// Whether the walk over the host's normals takes the points' first corners: when no point is said to bring more
// than one normal and every point's written corners bring one, bit for bit (or there are no normals).
bool firstsTaken(const Fixture& f) {
  if (f.apart == Apart::everyPoint) return false;
  if (f.normals.empty()) return true;
  std::map<LONG, std::array<std::uint32_t, 3>> normalOf;
  for (const LONG polygon : writtenOrder(f))
    for (int k = 0; k < cornersOf(f.polygons[polygon]); ++k) {
      const Vec3f& n = f.normals[polygon][k];
      const std::array<std::uint32_t, 3> bits{std::bit_cast<std::uint32_t>(n.x), std::bit_cast<std::uint32_t>(n.y),
                                              std::bit_cast<std::uint32_t>(n.z)};
      if (normalOf.emplace(pointOf(f.polygons[polygon], k), bits).first->second != bits) return false;
    }
  return true;
}

// The weld of the fixture, read as WeldedCorners documents it; every promise about which entries are written, about
// the bits and about the uv pairs written is checked on the way. By point: given the points' first corners too.
Answer weldOf(const Fixture& f, unsigned threads, bool byPoint) {
  const pointfirsts::UvwDocument document(f.points, f.polygons, f.uvws);
  const PolygonUvws& uvws = document.uvws();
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
  input.polygons = document.object()->GetPolygons();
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
  PointFirsts firsts;
  if (byPoint) {
    firsts = pointfirsts::referenceFirsts(f.polygons, listed, f.points.size(), f.uvws);
    // The walk lists the corners apart in no order.
    std::shuffle(firsts.apart.begin(), firsts.apart.end(), std::mt19937(3));
    input.firsts = &firsts;
  }
  ThreadRunner runner(threads);
  PositionClasses classes(f.points.data(), f.points.size(), f.unitScale, threads, runner,
                          PositionClasses::Scratch::pagesBack);
  if (f.alone) {
    EXPECT_FALSE(classes.someShared()) << "every point alone at its position";
  }
  const WeldedCorners welded = weldCorners(input, std::move(classes), threads, runner);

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
    // The uv pair: numbered as the vertex when every vertex brings a pair of its own, else the point's, unless the
    // corner is answered on its own.
    EXPECT_TRUE(!welded.uvPerVertex || (welded.pointUv.size() == 0 && welded.cornerUv.size() == 0)) << "corner " << c;
    const bool own = !welded.uvPerVertex && (pointVertex == noCorner || welded.uvApart.test(c));
    std::uint32_t number = welded.uvPerVertex ? pointVertex : welded.pointUv[std::size_t(pointOfCorner[c])];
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
    if (welded.pointVertex[p] == noCorner && !welded.uvPerVertex) {
      EXPECT_EQ(welded.pointUv[p], noCorner) << "point " << p;
    }
  // Every vertex its own pair: uvApart is empty too.
  if (welded.uvPerVertex) {
    EXPECT_EQ(welded.uvApart.size(), 0u);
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

// A grid of side x side quads over points all alone, numbered row by row, and one more point that no polygon
// names; each point brings one normal and one uv pair, the pairs repeating every four points across and up. With a
// seam, the quads of the middle column bring u + 1 at their left corners (apart from their points' first corners,
// or first themselves); with triangles, every fifth quad is one, its fourth corner bringing a pair never written.
// The quads are written every other row first.
Fixture aloneGrid(LONG side, bool seam, bool triangles) {
  Fixture f{"a " + std::to_string(side) + " x " + std::to_string(side) + " grid of points all alone" +
            (seam ? ", a uv seam" : "") + (triangles ? ", triangles" : "")};
  const LONG row = side + 1;
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i) f.points.push_back({Real(i), 0, Real(j)});
  f.points.push_back({-1, -1, -1});
  auto uvwOf = [&](LONG point) { return Vector{Real(point % row % 4) / 4.0f, Real(point / row % 4) / 4.0f, 0}; };
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      const LONG a = j * row + i;
      CPolygon quad{a, a + 1, a + row + 1, a + row};
      std::array<Vector, 4> uvs{uvwOf(quad.a), uvwOf(quad.b), uvwOf(quad.c), uvwOf(quad.d)};
      if (seam && i == side / 2) {
        uvs[0].x += 1.0f;
        uvs[3].x += 1.0f;
      }
      if (triangles && (j * side + i) % 5 == 0) {
        quad.d = quad.c;
        uvs[3] = Vector{9, 9, 0};
      }
      f.polygons.push_back(quad);
      f.uvws.push_back(uvs);
      std::array<Vec3f, 4> normals;
      for (int k = 0; k < 4; ++k) normals[k] = Vec3f{0, 1, Real(pointOf(quad, k) % 5)};
      f.normals.push_back(normals);
    }
  for (int parity : {1, 0})
    for (LONG j = parity; j < side; j += 2)
      for (LONG i = 0; i < side; ++i) f.listed.push_back(j * side + i);
  f.alone = true;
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
  all.back().alone = true;
  all.push_back({"without normals", strip, stripQuads, {square(), square()}});
  all.back().alone = true;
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
  all.back().alone = true;
  // Welded by point: pairs apart from their point's first by their bits only, which the weld still merges.
  const pointfirsts::ZerosAndNaNs zerosAndNaNs;
  all.push_back({"every point alone, pairs of signed zeros and NaNs",
                 {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}},
                 zerosAndNaNs.polygons,
                 zerosAndNaNs.uvws,
                 {{up, up, up, up}, {up, up, up, up}, {up, up, up, up}, {up, up, up, up}}});
  all.back().alone = true;
  // Point 4 in the middle of the numbering is named by no polygon.
  all.push_back({"every point alone, one no polygon names",
                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {2, 0, 0}, {2, 1, 0}},
                 {{0, 1, 2, 3}, {1, 5, 6, 2}},
                 {square(), {Vector{1, 0, 0}, Vector{2, 0, 0}, Vector{2, 1, 0}, Vector{1, 1, 0}}}});
  all.back().alone = true;
  all.push_back(aloneGrid(4, true, true));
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
  all.push_back(aloneGrid(200, false, false));
  all.push_back(aloneGrid(200, true, true));
  all.push_back(scattered(aloneGrid(200, true, false)));
  return all;
}

TEST(WeldReferenceTest, EveryCornerTakesTheFirstCornerOfItsVertexAndOfItsUvPair) {
  for (const Fixture& f : fixtures()) {
    const Answer expected = referenceWeld(f);
    for (const bool byPoint : {false, true}) {
      if (byPoint && !firstsTaken(f)) continue;
      for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(f.what + ", " + std::to_string(threads) + " threads" +
                     (byPoint ? ", given the points' first corners" : ""));
        // The first difference ends this weld's checks, not the other fixtures'.
        [&] {
          const Answer welded = weldOf(f, threads, byPoint);
          ASSERT_EQ(welded.vertex.size(), expected.vertex.size());
          for (std::size_t c = 0; c < expected.vertex.size(); ++c) {
            ASSERT_EQ(welded.vertex[c], expected.vertex[c]) << "vertex of corner " << c;
            ASSERT_EQ(welded.uv[c], expected.uv[c]) << "uv pair of corner " << c;
          }
        }();
      }
    }
  }
}

}  // namespace
