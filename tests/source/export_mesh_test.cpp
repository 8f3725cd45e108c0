// Polygon objects to meshes: material groups from selection tags, the uv pass, the corner and welded
// builders, the geometry fingerprint with the key that decides mesh sharing, and the table of shared meshes.
#include "source/export/mesh/GeometryFingerprint.h"
#include "source/export/MaterialGroups.h"
#include "source/export/mesh/MeshExport.h"
#include "source/export/ObjectTags.h"
#include "source/export/mesh/SharedMeshTable.h"
#include "source/export/mesh/VertexWelding.h"

#include "platform/host/BaseTag.h"
#include "platform/host/HostState.h"
#include "platform/host/VariableTag.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/MeshFileWriter.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "source/PluginIds.h"
#include "source/tag/SubdivisionTag.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/support/FailureText.h"
#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UvwAccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

namespace {

using namespace geometrytest;
using ::testing::ElementsAre;

constexpr std::uint32_t defaultUid = 6;
constexpr std::uint32_t lightUid = 9;

std::vector<std::string> names(const Zorvan::Mesh& mesh) {
  std::vector<std::string> out;
  for (const Zorvan::String& name : mesh.used_materials) out.push_back(name.toStdString());
  return out;
}

std::vector<std::uint32_t> uids(const MaterialSlots& slots) {
  return std::vector<std::uint32_t>(slots.uids.begin(), slots.uids.end());
}

std::vector<std::uint32_t> quadVertices(const Zorvan::Mesh::Quad& q) {
  return {q.vertex_indices[0], q.vertex_indices[1], q.vertex_indices[2], q.vertex_indices[3]};
}
std::vector<std::uint32_t> quadUvs(const Zorvan::Mesh::Quad& q) {
  return {q.uv_indices[0], q.uv_indices[1], q.uv_indices[2], q.uv_indices[3]};
}

bool sameVec(const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

class MeshExportTest : public testing::Test {
 protected:
  void SetUp() override {
    slots_.materialNodes = &materialNodes_;
    slots_.defaultMaterialUid = defaultUid;
    slots_.lightMaterialUid = lightUid;
  }

  BaseDocument* doc() { return host_.document(); }

  // The object, put into the document, converted with the given builder.
  Reference<Zorvan::Mesh> convert(BaseObject* object, LONG noMerge, Real unitScale = 1.0f, LONG light = 0,
                                  LONG verbose = 0, const std::string& meshFolder = "") {
    if (!object->GetDocument()) doc()->InsertObject(object, nullptr, nullptr);
    MeshExportInfo info;
    initMeshExportInfo(info);
    info.meshFolder = meshFolder;
    Reference<Zorvan::Mesh> result;
    Reference<Zorvan::Mesh> mesh =
        convertPolygonObjectToMesh(result, info, doc(), object, light, noMerge, unitScale, verbose, slots_);
    EXPECT_EQ(mesh.get(), result.get());
    info_ = info;
    return mesh;
  }

  // A material node of the given uid, cached for the host material as the material entry would.
  void cacheMaterial(BaseMaterial* material, std::uint32_t uid) {
    Reference<Zorvan::SceneNode> node(new Zorvan::SceneNodeMaterial());
    node->setUID(uid);
    materialNodes_[material] = node;
  }

  HostHarness host_;
  std::map<BaseMaterial*, Reference<Zorvan::SceneNode>> materialNodes_;
  MaterialSlots slots_;
  MeshExportInfo info_;
};

// A cube whose uv coordinates come from its UVW tag through a texture tag without a material (without a
// texture tag, no uv coordinates are written).
PolygonObject* texturedCube() {
  PolygonObject* cube = makeCube();
  addTextureTag(cube, nullptr);
  return cube;
}

TEST_F(MeshExportTest, CornerBuilderGivesEveryCornerItsOwnVertexAndUv) {
  Reference<Zorvan::Mesh> mesh = convert(texturedCube(), 0);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->verts.size(), 24u);
  EXPECT_EQ(mesh->uv_pairs.size(), 24u);
  EXPECT_EQ(mesh->quads.size(), 6u);
  EXPECT_EQ(mesh->triangles.size(), 0u);
  EXPECT_EQ(mesh->normals.size(), 0u);
  EXPECT_EQ(mesh->num_uv_mappings, 1u);
  EXPECT_THAT(names(*mesh), ElementsAre("default0"));
  EXPECT_THAT(uids(slots_), ElementsAre(defaultUid));
  // The first quad (corners 0, 3, 2, 1) in reversed corner order, v as the uvw data holds it.
  EXPECT_THAT(quadVertices(mesh->quads[0]), ElementsAre(3, 2, 1, 0));
  EXPECT_THAT(quadUvs(mesh->quads[0]), ElementsAre(3, 2, 1, 0));
  EXPECT_EQ(mesh->quads[5].material_index, 0u);
  EXPECT_TRUE(sameVec(mesh->verts[1], Vec3f{0, 0, 1}));  // host point (0, 1, 0)
  EXPECT_EQ(mesh->uv_pairs[1].x, 1.0f);
  EXPECT_EQ(mesh->uv_pairs[1].y, 0.0f);
  EXPECT_EQ(info_.faceCount, 6);
  EXPECT_EQ(info_.vertexCount, 24);
  EXPECT_EQ(info_.uvCount, 24);
}

TEST_F(MeshExportTest, WeldedBuilderMergesEqualCornersAndFlipsV) {
  Reference<Zorvan::Mesh> mesh = convert(texturedCube(), 1);
  ASSERT_TRUE(mesh);
  // Vertices in order of first appearance: points 0, 3, 2, 1 of the first quad, then 4 to 7.
  ASSERT_EQ(mesh->verts.size(), 8u);
  const Vec3f expected[8] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(sameVec(mesh->verts[std::uint64_t(i)], expected[i])) << i;
  ASSERT_EQ(mesh->uv_pairs.size(), 4u);
  const float u[4] = {0, 1, 1, 0};
  const float v[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh->uv_pairs[std::uint64_t(i)].x, u[i]);
    EXPECT_EQ(mesh->uv_pairs[std::uint64_t(i)].y, v[i]);
  }
  EXPECT_THAT(quadVertices(mesh->quads[0]), ElementsAre(3, 2, 1, 0));
  EXPECT_THAT(quadVertices(mesh->quads[1]), ElementsAre(7, 6, 5, 4));
  EXPECT_THAT(quadUvs(mesh->quads[1]), ElementsAre(3, 2, 1, 0));
  EXPECT_EQ(mesh->normals.size(), 0u);
}

// The bits a welded value is compared by: +0 and -0 are one value, and so is every NaN.
std::uint32_t weldKey(float value) {
  if (value == 0.0f) return 0u;
  if (std::isnan(value)) return 0x7fc00000u;
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// Objects whose welding is easy to get wrong, each of quads only or of triangles only.
struct WeldCase {
  const char* what;
  PolygonObject* (*make)();
};

// Two quads side by side whose shared edge names points 1, 2 for the first and 4, 5 (at the same places) for the
// second; point 1 is at x = -0 and point 4 at x = +0. All uv coordinates are 0.
PolygonObject* splitStrip() {
  PolygonObject* strip = PolygonObject::Alloc(8, 2);
  const Vector points[8] = {{-1, 0, 0}, {-0.0f, 0, 0}, {-0.0f, 1, 0}, {-1, 1, 0},
                            {0, 0, 0},  {1, 0, 0},     {1, 1, 0},     {0, 1, 0}};
  for (int i = 0; i < 8; ++i) strip->GetPoints()[i] = points[i];
  strip->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  strip->GetPolygons()[1] = CPolygon{4, 5, 6, 7};
  return strip;
}

// Three quads around point 0, whose corners there bring the uv pairs (0, 0), (1, 1) and (0, 0) again: a pair
// that comes back to a point after another one, and a pair, (1, 1), that another point brought first.
PolygonObject* returningUvFan() {
  PolygonObject* fan = PolygonObject::Alloc(7, 3);
  const Vector points[7] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {-1, 0, 1}, {-1, 0, 0}, {-1, 0, -1}};
  for (int i = 0; i < 7; ++i) fan->GetPoints()[i] = points[i];
  fan->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  fan->GetPolygons()[1] = CPolygon{0, 3, 4, 5};
  fan->GetPolygons()[2] = CPolygon{0, 5, 6, 1};
  UVWTag* uvw = UVWTag::Alloc(3);
  setUvw(uvw, 0, UVWStruct{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  setUvw(uvw, 1, UVWStruct{{1, 1, 0}, {0, 1, 0}, {0, 0.5f, 0}, {1, 0, 0}});
  setUvw(uvw, 2, UVWStruct{{0, 0, 0}, {0.5f, 0.5f, 0}, {0.25f, 0, 0}, {1, 0, 0}});
  appendTag(fan, uvw);
  addTextureTag(fan, nullptr);
  return fan;
}

// A cone of 40 triangles around its apex, twice over, with a Phong tag whose 1 degree limit keeps every face's
// normal apart: 40 different normals meet at the apex. The uv coordinates repeat across the triangles.
PolygonObject* smoothedCone() {
  constexpr LONG sides = 40;
  PolygonObject* cone = PolygonObject::Alloc(sides + 1, 2 * sides);
  cone->GetPoints()[sides] = Vector(0, 1, 0);
  for (LONG i = 0; i < sides; ++i) {
    const double angle = 2.0 * 3.14159265358979 * double(i) / sides;
    cone->GetPoints()[i] = Vector(Real(std::cos(angle)), 0, Real(std::sin(angle)));
  }
  UVWTag* uvw = UVWTag::Alloc(2 * sides);
  for (LONG i = 0; i < 2 * sides; ++i) {
    const LONG k = i % sides;
    cone->GetPolygons()[i] = CPolygon{sides, (k + 1) % sides, k, k};
    setUvw(uvw, i, UVWStruct{{0.5f, 0, 0}, {Real(k % 3), 1, 0}, {Real((k + 1) % 3), 1, 0}, {Real((k + 1) % 3), 1, 0}});
  }
  appendTag(cone, uvw);
  addTextureTag(cone, nullptr);
  BaseTag* phong = BaseTag::Alloc(Tphong);
  phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
  phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, Real(3.14159265358979 / 180.0));
  appendTag(cone, phong);
  return cone;
}

PolygonObject* smoothedCube() {
  PolygonObject* cube = texturedCube();
  BaseTag* phong = BaseTag::Alloc(Tphong);
  phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, FALSE);
  appendTag(cube, phong);
  return cube;
}

// A grid of 364 x 364 quads (more points than one thread takes) whose quads right of the middle column name a
// copy of that column's points: the copies weld with the originals. Each quad's uv coordinates span its cell.
PolygonObject* largeSeamedGrid() {
  constexpr LONG side = 364, row = side + 1, middle = side / 2;
  PolygonObject* grid = PolygonObject::Alloc(row * row + row, side * side);
  for (LONG j = 0; j < row; ++j) {
    for (LONG i = 0; i < row; ++i) grid->GetPoints()[j * row + i] = Vector(Real(i), 0, Real(j));
    grid->GetPoints()[row * row + j] = Vector(Real(middle), 0, Real(j));
  }
  UVWTag* uvw = UVWTag::Alloc(side * side);
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      grid->GetPolygons()[j * side + i] = seamedGridQuad(side, i, j);
      const Real u0 = Real(i) / side, u1 = Real(i + 1) / side, v0 = Real(j) / side, v1 = Real(j + 1) / side;
      setUvw(uvw, j * side + i, UVWStruct{{u0, v0, 0}, {u1, v0, 0}, {u1, v1, 0}, {u0, v1, 0}});
    }
  appendTag(grid, uvw);
  addTextureTag(grid, nullptr);
  return grid;
}

// A waved grid of 364 x 364 quads with a Phong tag whose 1 degree limit keeps nearly every face's normal apart,
// and uv coordinates that span each quad from 0 to 1: most points bring four vertices and four uv candidates, far
// more than one per point.
PolygonObject* facetedGrid() {
  constexpr LONG side = 364, row = side + 1;
  PolygonObject* grid = PolygonObject::Alloc(row * row, side * side);
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i)
      grid->GetPoints()[j * row + i] = Vector(Real(i), Real(std::sin(0.7 * i) * std::cos(0.3 * j)), Real(j));
  UVWTag* uvw = UVWTag::Alloc(side * side);
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      const LONG a = j * row + i;
      grid->GetPolygons()[j * side + i] = CPolygon{a, a + 1, a + row + 1, a + row};
      setUvw(uvw, j * side + i, UVWStruct{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    }
  appendTag(grid, uvw);
  addTextureTag(grid, nullptr);
  BaseTag* phong = BaseTag::Alloc(Tphong);
  phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
  phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, Real(3.14159265358979 / 180.0));
  appendTag(grid, phong);
  return grid;
}

// A waved grid of side x side cells, smoothed unless said otherwise (without a Phong tag, exported without normals),
// those isCut(i, j) names cut into two triangles; uvOf(i, j, x, y) gives the uv coordinates that cell (i, j) brings
// at its corner on point (x, y).
template <class IsCut, class UvOf>
PolygonObject* wavedGrid(LONG side, const IsCut& isCut, const UvOf& uvOf, bool smoothed = true) {
  const LONG row = side + 1;
  LONG polygons = 0;
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) polygons += isCut(i, j) ? 2 : 1;
  PolygonObject* grid = PolygonObject::Alloc(row * row, polygons);
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i)
      grid->GetPoints()[j * row + i] = Vector(Real(i), Real(std::sin(0.2 * i) * std::cos(0.1 * j)), Real(j));
  UVWTag* uvw = UVWTag::Alloc(polygons);
  LONG n = 0;
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      const LONG a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      const Vector ua = uvOf(i, j, i, j), ub = uvOf(i, j, i + 1, j), uc = uvOf(i, j, i + 1, j + 1),
                   ud = uvOf(i, j, i, j + 1);
      if (isCut(i, j)) {
        grid->GetPolygons()[n] = CPolygon{a, b, c, c};
        setUvw(uvw, n++, UVWStruct{ua, ub, uc, uc});
        grid->GetPolygons()[n] = CPolygon{a, c, d, d};
        setUvw(uvw, n++, UVWStruct{ua, uc, ud, ud});
      } else {
        grid->GetPolygons()[n] = CPolygon{a, b, c, d};
        setUvw(uvw, n++, UVWStruct{ua, ub, uc, ud});
      }
    }
  appendTag(grid, uvw);
  addTextureTag(grid, nullptr);
  if (smoothed) appendTag(grid, BaseTag::Alloc(Tphong));
  return grid;
}

// A smoothed grid of 300 x 300 cells, every third cell cut into two triangles, the rest quads: runs of polygons
// with triangles and quads in every mix, more than one thread takes, each cell's uv coordinates spanning it.
PolygonObject* cutGrid() {
  return wavedGrid(
      300, [](LONG i, LONG j) { return (i + 2 * j) % 3 == 0; },
      [](LONG i, LONG j, LONG x, LONG y) { return Vector(Real(x - i), Real(y - j), 0); });
}

// How a smooth grid's uv coordinates run.
enum class GridUvs {
  // By each point's place: every point brings a pair of its own.
  byPoint,
  // By each point's place, but the cells right of the middle column bring u + 1 (an island of their own: the points
  // on its edge bring two pairs), and every seventh cell is cut into two triangles.
  seamed,
  // By each point's place, eight cells a period: pairs repeat across points.
  repeating,
  // All zero: one pair for every corner.
  allZero,
};

// A waved grid of 364 x 364 cells whose points are all apart and, smoothed, each bring one normal, written in the
// host's order: the welded builder welds it by point.
PolygonObject* smoothGrid(GridUvs uvs, bool smoothed = true) {
  constexpr LONG side = 364, middle = side / 2;
  const LONG period = uvs == GridUvs::repeating ? 8 : side + 1;
  return wavedGrid(
      side, [&](LONG i, LONG j) { return uvs == GridUvs::seamed && (i + 3 * j) % 7 == 0; },
      [&](LONG i, LONG, LONG x, LONG y) {
        const Real island = uvs == GridUvs::seamed && i > middle ? 1.0f : 0.0f;
        if (uvs == GridUvs::allZero) return Vector(0, 0, 0);
        return Vector(Real(x % period) / Real(side) + island, Real(y % period) / Real(side), 0);
      },
      smoothed);
}

class WeldedBuilderTest : public MeshExportTest, public testing::WithParamInterface<WeldCase> {};

// The welded mesh against the corner mesh of the same object: every corner keeps its position, normal and uv
// (v flipped); no two vertices or uv pairs are equal; and indices are numbered in order of first appearance,
// each taking the bits of the corner it first appeared at.
TEST_P(WeldedBuilderTest, WeldsEqualCornersInOrderOfFirstAppearance) {
  PolygonObject* object = GetParam().make();
  Reference<Zorvan::Mesh> corners = convert(object, 0);
  Reference<Zorvan::Mesh> welded = convert(object, 1);
  ASSERT_TRUE(corners && welded);
  ASSERT_EQ(corners->quads.size(), welded->quads.size());
  ASSERT_EQ(corners->triangles.size(), welded->triangles.size());
  ASSERT_EQ(corners->normals.empty(), welded->normals.empty());
  const bool withNormals = !corners->normals.empty();

  // The corners in the order they were emitted, the object's polygons in order (every one in the one group):
  // each triangle or quad record lists its corners last to first.
  auto forEachRecord = [&](const Zorvan::Mesh& mesh, auto&& visit) {
    std::size_t triangle = 0, quad = 0;
    for (LONG p = 0; p < object->GetPolygonCount(); ++p)
      if (object->GetPolygons()[p].IsTriangle())
        visit(mesh.triangles[triangle++], 3);
      else
        visit(mesh.quads[quad++], 4);
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cornerVertices, cornerUvs;
  forEachRecord(*corners, [&](const auto& r, std::size_t n) {
    for (std::size_t k = n; k-- > 0;) {
      cornerVertices.emplace_back(r.vertex_indices[k], 0);
      cornerUvs.emplace_back(r.uv_indices[k], 0);
    }
  });
  std::size_t i = 0;
  forEachRecord(*welded, [&](const auto& r, std::size_t n) {
    for (std::size_t k = n; k-- > 0; ++i) {
      cornerVertices[i].second = r.vertex_indices[k];
      cornerUvs[i].second = r.uv_indices[k];
    }
  });

  auto vertexKey = [&](const Zorvan::Mesh& mesh, std::uint32_t v) {
    const Vec3f p = mesh.verts[v];
    const Vec3f n = withNormals ? mesh.normals[v] : Vec3f{0, 0, 0};
    return std::array<std::uint32_t, 6>{weldKey(p.x), weldKey(p.y), weldKey(p.z),
                                        weldKey(n.x), weldKey(n.y), weldKey(n.z)};
  };
  std::uint32_t nextVertex = 0, nextUv = 0;
  for (std::size_t c = 0; c < cornerVertices.size(); ++c) {
    const auto [cv, wv] = cornerVertices[c];
    const auto [cu, wu] = cornerUvs[c];
    ASSERT_EQ(vertexKey(*corners, cv), vertexKey(*welded, wv)) << GetParam().what << ", corner " << c;
    ASSERT_EQ(weldKey(corners->uv_pairs[cu].x), weldKey(welded->uv_pairs[wu].x)) << GetParam().what << ", corner " << c;
    ASSERT_EQ(weldKey(1.0f - corners->uv_pairs[cu].y), weldKey(welded->uv_pairs[wu].y)) << GetParam().what;
    ASSERT_LE(wv, nextVertex) << GetParam().what << ", corner " << c;
    ASSERT_LE(wu, nextUv) << GetParam().what << ", corner " << c;
    if (wv == nextVertex) {
      ++nextVertex;
      EXPECT_EQ(bitsOf(welded->verts[wv].x), bitsOf(corners->verts[cv].x)) << GetParam().what << ", corner " << c;
    }
    if (wu == nextUv) ++nextUv;
  }
  EXPECT_EQ(nextVertex, welded->verts.size()) << GetParam().what;
  EXPECT_EQ(nextUv, welded->uv_pairs.size()) << GetParam().what;

  std::set<std::array<std::uint32_t, 6>> distinctVertices;
  for (std::uint32_t v = 0; v < welded->verts.size(); ++v) distinctVertices.insert(vertexKey(*welded, v));
  EXPECT_EQ(distinctVertices.size(), welded->verts.size()) << GetParam().what;
  std::set<std::pair<std::uint32_t, std::uint32_t>> distinctUvs;
  for (const Vec2f& uv : welded->uv_pairs) distinctUvs.emplace(weldKey(uv.x), weldKey(uv.y));
  EXPECT_EQ(distinctUvs.size(), welded->uv_pairs.size()) << GetParam().what;
}

// The checksum that names the mesh's file, worked out by both builders while they write the arrays (in stretches,
// on several threads for the large objects), is that of the arrays' bytes read afresh.
TEST_P(WeldedBuilderTest, ChecksumWorkedOutWhileWritingIsThatOfTheArrays) {
  PolygonObject* object = GetParam().make();
  for (const LONG noMerge : {0, 1}) {
    Reference<Zorvan::Mesh> mesh = convert(object, noMerge);
    ASSERT_TRUE(mesh);
    // The same content in a mesh that remembers nothing.
    Zorvan::Mesh read;
    read.num_uv_mappings = mesh->num_uv_mappings;
    read.used_materials = mesh->used_materials;
    read.verts = mesh->verts;
    read.normals = mesh->normals;
    read.uv_layout = mesh->uv_layout;
    read.uv_pairs = mesh->uv_pairs;
    read.triangles = mesh->triangles;
    read.quads = mesh->quads;
    std::uint64_t bytes = 0, readBytes = 0;
    EXPECT_EQ(mesh->computeChecksum(bytes), read.computeChecksum(readBytes)) << GetParam().what << ", " << noMerge;
    EXPECT_EQ(bytes, readBytes) << GetParam().what << ", " << noMerge;
  }
}

// Given the scene's mesh folder, both builders write a large object's file beside the conversion: it holds the bytes
// of the mesh's own write and the mesh names it. A small object's file is left to the scene's write.
TEST_P(WeldedBuilderTest, AFileWrittenAsTheMeshIsMadeHoldsTheWholeMesh) {
  PolygonObject* object = GetParam().make();
  testsupport::TemporaryFolder folder{"zv-mesh-export"};
  const std::string meshes = folder / "scene_meshes";
  const bool large = object->GetPolygonCount() > (1 << 14);
  for (const LONG noMerge : {0, 1}) {
    SCOPED_TRACE(std::string(GetParam().what) + (noMerge ? ", welded" : ", by corner"));
    std::filesystem::remove_all(meshes);
    Reference<Zorvan::Mesh> mesh = convert(object, noMerge, 1.0f, 0, 0, meshes);
    ASSERT_TRUE(mesh);
    const std::string* written = mesh->writtenFileIn(meshes);
    if (!large) {
      EXPECT_EQ(written, nullptr);
      continue;
    }
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(*written, Zorvan::meshFileName(*mesh));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(meshes), std::filesystem::directory_iterator()), 1);
    Zorvan::Mesh::writeToFile(Zorvan::String(folder / "whole.zvmesh"), *mesh);
    EXPECT_EQ(testsupport::readFile(meshes + "/" + *written), testsupport::readFile(folder / "whole.zvmesh"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Objects, WeldedBuilderTest,
    testing::Values(WeldCase{"split strip", splitStrip}, WeldCase{"uv pair coming back to a point", returningUvFan},
                    WeldCase{"smoothed cone", smoothedCone}, WeldCase{"smoothed cube", smoothedCube},
                    WeldCase{"textured cube", texturedCube}, WeldCase{"large seamed grid", largeSeamedGrid},
                    WeldCase{"faceted grid", facetedGrid}, WeldCase{"grid of triangles and quads", cutGrid},
                    WeldCase{"smooth grid, a uv pair a point", [] { return smoothGrid(GridUvs::byPoint); }},
                    WeldCase{"smooth grid with a uv seam and triangles", [] { return smoothGrid(GridUvs::seamed); }},
                    WeldCase{"smooth grid whose uv pairs repeat", [] { return smoothGrid(GridUvs::repeating); }},
                    WeldCase{"grid without normals, with a uv seam and triangles",
                             [] { return smoothGrid(GridUvs::seamed, false); }},
                    WeldCase{"smooth grid whose corners all bring one pair",
                             [] { return smoothGrid(GridUvs::allZero); }}));

// Each point's class is the first point at its position (-0 is at 0, and every NaN is one value), and a point is
// alone when no other shares its position; without any shared, every point is alone. The large cases spread their
// points over many of the tables' shares and all the parts of eight threads; in the second, each shared position
// has one point among the first and one among the last, which no part but the first and the last holds both of; in
// the third, nearly all points are at one position.
TEST(PositionClassesTest, NameTheFirstPointAtEachPositionAndTellTheAlone) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    std::vector<Vector> points;
    std::vector<std::uint32_t> classes;
    std::vector<bool> alone;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {-0.0f, 0, 0}, {nan, 2, 0}, {nan, 2, 0}, {1, 0, 0}, {2, 0, 0}},
       {0, 1, 0, 3, 3, 1, 6},
       {false, false, false, false, false, false, true}},
      {{{0, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, {0, 1, 2, 3}, {true, true, true, true}},
      {{}, {}, {}},
  };
  std::vector<Vector> many;
  for (std::uint32_t i = 0; i < 300000; ++i)
    many.emplace_back(Real(i % 1000 < 500 ? i % 1000 : i), Real(i % 7 == 0 ? 1 : 0), 0.5f);
  std::vector<Vector> farApart;
  for (std::uint32_t i = 0; i < 300000; ++i) farApart.emplace_back(Real(i < 299990 ? i : i - 299990), 0, 0);
  // Nearly every point at one position: one share holds them all, the others' lists are nearly empty.
  std::vector<Vector> gathered;
  for (std::uint32_t i = 0; i < 70000; ++i) gathered.emplace_back(i % 5000 == 4999 ? Real(i) : 1.0f, 2.0f, 3.0f);
  for (const unsigned threads : {1u, 8u}) {
    ThreadRunner runner(threads);
    for (const Case& c : cases) {
      const PositionClasses classes(c.points.data(), c.points.size(), 1.0f, threads, runner,
                                    PositionClasses::Scratch::pagesBack);
      EXPECT_EQ(classes.someShared(), c.alone != std::vector<bool>(c.points.size(), true));
      for (std::uint32_t i = 0; i < c.points.size(); ++i) {
        EXPECT_EQ(classes.of(i), c.classes[i]) << threads << ", point " << i;
        EXPECT_EQ(classes.alone(i), c.alone[i]) << threads << ", point " << i;
      }
    }

    for (const std::vector<Vector>* points : {&many, &farApart, &gathered}) {
      // The large lists' scratch is mapped on its own: its pages given back at once or kept, the classes are one.
      const auto scratch =
          points == &farApart ? PositionClasses::Scratch::pagesKept : PositionClasses::Scratch::pagesBack;
      const PositionClasses large(points->data(), points->size(), 2.0f, threads, runner, scratch);
      std::map<std::array<Real, 3>, std::uint32_t> firstAt;
      std::vector<bool> shared(points->size(), false);
      for (std::uint32_t i = 0; i < points->size(); ++i) {
        const Vector& p = (*points)[i];
        const auto [at, isNew] = firstAt.emplace(std::array<Real, 3>{p.x, p.y, p.z}, i);
        if (isNew) continue;
        shared[at->second] = shared[i] = true;
        ASSERT_EQ(large.of(i), at->second) << threads << ", point " << i;
      }
      for (std::uint32_t i = 0; i < points->size(); ++i)
        ASSERT_EQ(large.alone(i), !shared[i]) << threads << ", point " << i;
      for (const auto& [position, first] : firstAt) ASSERT_EQ(large.of(first), first) << threads << ", point " << first;
    }
  }
}

// Points are at one position when their written floats compare equal or are both NaN, after the scale: here 0.5,
// under which the least subnormal float comes to 0 (half of it rounds to the even 0). Each point takes one of these
// values on each axis; its written value by hand. The positions recur in every piece of points and between points
// each alone at a position of its own, so that both the points hashed together and those hashed one at a time at a
// piece's end meet every value on every axis.
TEST(PositionClassesTest, ZeroesOfEitherSignAndEveryNaNAreOneValueOnEveryAxis) {
  struct Value {
    float host;
    // The written value, NaN for every NaN.
    float written;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const Value values[] = {
      {0.0f, 0.0f},
      {-0.0f, 0.0f},
      {std::numeric_limits<float>::denorm_min(), 0.0f},
      {-std::numeric_limits<float>::denorm_min(), 0.0f},
      {nan, nan},
      {std::bit_cast<float>(0x7fa00001u), nan},  // signalling, with a payload
      {std::bit_cast<float>(0xffc00123u), nan},  // negative, with a payload
      {2.0f, 1.0f},
      {-infinity, -infinity},
  };
  constexpr std::size_t kinds = std::size(values);
  constexpr std::size_t combinations = kinds * kinds * kinds;
  // Every other point one of the combinations, in an order that spreads each one's copies over the pieces; the
  // others each alone.
  std::vector<Vector> points;
  std::vector<std::array<std::size_t, 3>> combinationOf;
  for (std::uint32_t i = 0; i < 50001; ++i) {
    if (i % 2 == 1) {
      points.emplace_back(Real(1000 + i), 5.0f, 7.0f);
      combinationOf.push_back({kinds, kinds, kinds});
      continue;
    }
    const std::size_t c = (i / 2 * 37) % combinations;
    const std::array<std::size_t, 3> kind{c % kinds, c / kinds % kinds, c / kinds / kinds};
    points.emplace_back(values[kind[0]].host, values[kind[1]].host, values[kind[2]].host);
    combinationOf.push_back(kind);
  }
  // The first point written at each position: the written floats compared, NaN as one value.
  std::map<std::array<double, 6>, std::uint32_t> firstAt;
  std::vector<std::uint32_t> expected(points.size());
  std::vector<bool> shared(points.size(), false);
  for (std::uint32_t i = 0; i < points.size(); ++i) {
    const auto& kind = combinationOf[i];
    std::array<double, 6> at{-2.0, double(i)};
    for (std::size_t axis = 0; kind[0] != kinds && axis < 3; ++axis) {
      const float written = values[kind[axis]].written;
      at[2 * axis] = std::isnan(written) ? 1.0 : 0.0;
      at[2 * axis + 1] = std::isnan(written) ? 0.0 : double(written);
    }
    const auto [first, isNew] = firstAt.emplace(at, i);
    expected[i] = first->second;
    if (!isNew) shared[i] = shared[first->second] = true;
  }
  for (const unsigned threads : {1u, 8u}) {
    ThreadRunner runner(threads);
    const PositionClasses classes(points.data(), points.size(), 0.5f, threads, runner,
                                  PositionClasses::Scratch::pagesKept);
    for (std::uint32_t i = 0; i < points.size(); ++i) {
      ASSERT_EQ(classes.of(i), expected[i]) << threads << " threads, point " << i;
      ASSERT_EQ(classes.alone(i), !shared[i]) << threads << " threads, point " << i;
    }
  }
}

TEST_F(MeshExportTest, PhongTagGivesNormalsThatKeepCornersApartWhenTheyDiffer) {
  for (LONG noMerge : {0, 1}) {
    PolygonObject* cube = makeCube();
    appendTag(cube, BaseTag::Alloc(Tphong));  // 80 degree limit: every face keeps its own normal
    Reference<Zorvan::Mesh> mesh = convert(cube, noMerge);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->verts.size(), 24u) << noMerge;
    ASSERT_EQ(mesh->normals.size(), 24u) << noMerge;
    // The first quad lies at z = 0 and faces -z: (0, -1, 0) in renderer axes.
    EXPECT_TRUE(sameVec(mesh->normals[0], Vec3f{0, -1, 0})) << noMerge;
    slots_.uids.clear();
  }
}

// Sheets of quads smoothed within an angle limit. Each corner's normal is the host's for it, made unit in single
// precision and turned into renderer axes (x, z, y), welded or not, whether the mesh builder keeps the host's
// normals by point (a few corners listed apart) or, past one corner in eight apart, as they are.
struct SmoothedSheet {
  const char* name;
  LONG side;
  // Folded upright along the middle row, else gently waved.
  bool folded;
  double limitDegrees;
  // Whether more than one corner in eight has other host bits than its point's first corner.
  bool mostlyApart;
};

class SmoothedSheetTest : public MeshExportTest, public testing::WithParamInterface<SmoothedSheet> {};

TEST_P(SmoothedSheetTest, PhongNormalsFollowTheHostsForEveryCorner) {
  const SmoothedSheet& param = GetParam();
  const LONG side = param.side, row = side + 1, fold = side / 2;
  PolygonObject* sheet = PolygonObject::Alloc(row * row, side * side);
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i)
      sheet->GetPoints()[j * row + i] =
          !param.folded ? Vector(Real(i), std::sin(Real(i) * 0.7f) * std::cos(Real(j) * 0.3f), Real(j))
          : j <= fold   ? Vector(Real(i), 0, Real(j))
                        : Vector(Real(i), Real(j - fold), Real(fold));
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      const LONG a = j * row + i;
      sheet->GetPolygons()[j * side + i] = CPolygon{a, a + 1, a + row + 1, a + row};
    }
  BaseTag* phong = BaseTag::Alloc(Tphong);
  phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
  phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, Real(param.limitDegrees * 3.14159265358979 / 180.0));
  appendTag(sheet, phong);
  Vector* host = sheet->CreatePhongNormals();
  ASSERT_NE(host, nullptr);
  const std::unique_ptr<Vector*, void (*)(Vector**)> freed(&host, [](Vector** n) { GeFree(*n); });
  auto expected = [&](std::size_t corner) {
    Vector n = host[corner];
    const Real length = n.Len();
    if (std::fabs(length - 1.0f) >= 1e-7) n = n / length;
    return Vec3f{n.x, n.z, n.y};
  };
  // The corners whose host normal has other bits than that of their point's first corner.
  const std::size_t corners = 4 * std::size_t(side * side);
  std::vector<std::size_t> firstCorner(std::size_t(row * row), SIZE_MAX);
  std::size_t apart = 0;
  for (std::size_t c = 0; c < corners; ++c) {
    const CPolygon& p = sheet->GetPolygons()[c / 4];
    const LONG points[4] = {p.a, p.b, p.c, p.d};
    std::size_t& first = firstCorner[std::size_t(points[c % 4])];
    if (first == SIZE_MAX)
      first = c;
    else if (std::memcmp(&host[c], &host[first], sizeof(Vector)) != 0)
      ++apart;
  }
  EXPECT_GT(apart, 0u);
  EXPECT_EQ(apart > corners / 8, param.mostlyApart) << apart << " of " << corners;
  for (LONG noMerge : {0, 1}) {
    slots_.uids.clear();
    Reference<Zorvan::Mesh> mesh = convert(sheet, noMerge);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->quads.size(), std::size_t(side * side));
    for (std::size_t q = 0; q < mesh->quads.size(); ++q)
      for (std::size_t k = 0; k < 4; ++k) {
        // Quads list their corners last to first.
        const Vec3f want = expected(4 * q + 3 - k);
        const Vec3f got = mesh->normals[mesh->quads[q].vertex_indices[k]];
        ASSERT_TRUE(bitsOf(got.x) == bitsOf(want.x) && bitsOf(got.y) == bitsOf(want.y) &&
                    bitsOf(got.z) == bitsOf(want.z))
            << "quad " << q << ", corner " << k << ", welded " << noMerge;
      }
  }
}

// The large sheets span several of the pieces that the builder reads the host's normals in; the fold of the
// large folded one falls where its first piece ends.
INSTANTIATE_TEST_SUITE_P(Sheets, SmoothedSheetTest,
                         testing::Values(SmoothedSheet{"FoldedSmall", 40, true, 30.0, false},
                                         SmoothedSheet{"FoldedLarge", 180, true, 30.0, false},
                                         SmoothedSheet{"WavedSharp", 180, false, 0.5, true}),
                         [](const testing::TestParamInfo<SmoothedSheet>& info) { return info.param.name; });

TEST_F(MeshExportTest, TriangleKeepsThreeCornersInReversedOrderAndPointsAreScaled) {
  PolygonObject* triangle = PolygonObject::Alloc(3, 1);
  triangle->GetPoints()[0] = Vector(1, 2, 3);
  triangle->GetPoints()[1] = Vector(4, 0, 0);
  triangle->GetPoints()[2] = Vector(0, 4, 0);
  triangle->GetPolygons()[0] = CPolygon{0, 1, 2, 2};
  Reference<Zorvan::Mesh> mesh = convert(triangle, 0, 0.01f);
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->triangles.size(), 1u);
  EXPECT_EQ(mesh->quads.size(), 0u);
  const Zorvan::Mesh::Triangle& t = mesh->triangles[0];
  EXPECT_EQ(t.vertex_indices[0], 2u);
  EXPECT_EQ(t.vertex_indices[1], 1u);
  EXPECT_EQ(t.vertex_indices[2], 0u);
  EXPECT_EQ(mesh->verts.size(), 3u);
  EXPECT_TRUE(sameVec(mesh->verts[0], Vec3f{0.01f * 1.0f, 0.01f * 3.0f, 0.01f * 2.0f}));
  // Without a UVW tag or a texture tag, the uv coordinates stay 0.
  EXPECT_EQ(mesh->uv_pairs[0].x, 0.0f);
}

TEST_F(MeshExportTest, OverlappingSelectionsEmitOnceWithTheFirstSlotAndTheLastUvs) {
  PolygonObject* cube = makeCube();
  BaseMaterial* red = addStandardMaterial(doc(), "Red");
  BaseMaterial* blue = addStandardMaterial(doc(), "Blue");
  addSelection(cube, "A", {0, 1, 2});
  addSelection(cube, "B", {2, 3});
  addTextureTag(cube, red, "A");
  addTextureTag(cube, blue, "B", 0.5f, 0.0f, 2.0f, 1.0f);
  cacheMaterial(red, 20);
  cacheMaterial(blue, 21);

  Reference<Zorvan::Mesh> mesh = convert(cube, 0);
  ASSERT_TRUE(mesh);
  EXPECT_THAT(names(*mesh), ElementsAre("default0", "default1", "default2"));
  EXPECT_THAT(uids(slots_), ElementsAre(20, 21, defaultUid));
  ASSERT_EQ(mesh->quads.size(), 6u);
  const std::uint32_t slotOf[6] = {0, 0, 0, 1, 2, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh->quads[std::uint64_t(i)].material_index, slotOf[i]) << i;
  // Polygon 2 (slot 0) took its uv coordinates from B's tag: u = (u - 0.5) / 2, v unchanged.
  const float u[4] = {-0.25f, 0.25f, 0.25f, -0.25f};
  const float v[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(mesh->uv_pairs[std::uint64_t(8 + k)].x, u[k]) << k;
    EXPECT_EQ(mesh->uv_pairs[std::uint64_t(8 + k)].y, v[k]) << k;
  }
  // Polygon 4 belongs to the rest group, which has no texture tag: its uv coordinates stay 0.
  EXPECT_EQ(mesh->uv_pairs[16 + 1].x, 0.0f);

  // The same slots without a mesh.
  MaterialSlots again = slots_;
  again.uids.clear();
  mapPolygonsToMaterialSlots(cube, 0, again);
  EXPECT_THAT(uids(again), ElementsAre(20, 21, defaultUid));
  again.uids.clear();
  mapPolygonsToMaterialSlots(cube, 1, again);
  EXPECT_THAT(uids(again), ElementsAre(lightUid, lightUid, lightUid));
}

TEST_F(MeshExportTest, TagsThatProjectAlikeShareOneGeneration) {
  // Selection i of the cube holds polygon i, and tag i, restricted to it, links red or blue in turn. The host's
  // generation is counted in polygons: 6 for each projection generated. A UVW projection reads the cube's own
  // UVW tag, which the host would only copy.
  struct Tag {
    LONG projection;
    Real projectionShift;  // the projection matrix's offset along x
    Real offsetX;
  };
  constexpr Tag uvw{TEXTURETAG_PROJECTION_UVW, 0.0f, 0.0f};
  constexpr Tag flat{TEXTURETAG_PROJECTION_FLAT, 0.0f, 0.0f};
  constexpr Tag sphere{TEXTURETAG_PROJECTION_SPHERICAL, 0.0f, 0.0f};
  constexpr Tag movedFlat{TEXTURETAG_PROJECTION_FLAT, 0.5f, 0.0f};
  constexpr Tag offsetFlat{TEXTURETAG_PROJECTION_FLAT, 0.0f, 0.25f};
  struct Case {
    const char* what;
    std::vector<Tag> tags;
    std::int64_t generatedPolygons;
  };
  const Case cases[] = {
      {"six uvw tags", {uvw, uvw, uvw, uvw, uvw, uvw}, 0},
      {"uvw and flat in turn", {uvw, flat, uvw, flat, uvw, flat}, 6},
      {"six flat tags", {flat, flat, flat, flat, flat, flat}, 6},
      {"flat and spherical in turn", {flat, sphere, flat, sphere, flat, sphere}, 12},
      {"a moved projection projects apart", {flat, flat, flat, movedFlat, movedFlat, movedFlat}, 12},
      {"other settings keep a tag apart", {flat, flat, offsetFlat, flat, offsetFlat, flat}, 12},
  };
  BaseMaterial* materials[2] = {addStandardMaterial(doc(), "Red"), addStandardMaterial(doc(), "Blue")};
  auto setUp = [](TextureTag* texture, const Tag& tag) {
    texture->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, tag.projection);
    texture->SetMl(Matrix(Vector(tag.projectionShift, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  };
  for (const Case& c : cases) {
    PolygonObject* cube = makeCube();
    for (LONG i = 0; i < 6; ++i) {
      const std::string name = "S" + std::to_string(i);
      addSelection(cube, name.c_str(), {i});
      const Tag& tag = c.tags[std::size_t(i)];
      setUp(addTextureTag(cube, materials[i % 2], name.c_str(), tag.offsetX), tag);
    }
    const std::int64_t before = HostState::get().generatedUvwPolygons();
    Reference<Zorvan::Mesh> mesh = convert(cube, 0);
    EXPECT_EQ(HostState::get().generatedUvwPolygons() - before, c.generatedPolygons) << c.what;
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->uv_pairs.size(), 24u) << c.what;

    // Each polygon has the coordinates its tag alone gives the whole cube (one group: quads in polygon order).
    for (LONG i = 0; i < 6; ++i) {
      const Tag& tag = c.tags[std::size_t(i)];
      PolygonObject* alone = makeCube("Alone");
      setUp(addTextureTag(alone, nullptr, nullptr, tag.offsetX), tag);
      Reference<Zorvan::Mesh> expected = convert(alone, 0);
      ASSERT_TRUE(expected);
      for (std::uint64_t k = 4 * std::uint64_t(i); k < 4 * std::uint64_t(i) + 4; ++k)
        EXPECT_TRUE(mesh->uv_pairs[k].x == expected->uv_pairs[k].x && mesh->uv_pairs[k].y == expected->uv_pairs[k].y)
            << c.what << ", polygon " << i << ", corner " << k % 4;
    }
  }
}

TEST_F(MeshExportTest, GroupsFollowWhatTheSelectionsHold) {
  struct Case {
    const char* what;
    std::vector<std::vector<LONG>> selections;
    std::vector<std::string> slots;
    std::vector<std::uint32_t> polygonSlots;
  };
  const Case cases[] = {
      {"an empty selection forms no group", {{}, {0}}, {"default0", "default1"}, {0, 1, 1, 1, 1, 1}},
      {"selections holding every polygon leave no rest",
       {{0, 1, 2}, {3, 4, 5}},
       {"default0", "default1"},
       {0, 0, 0, 1, 1, 1}},
      {"indices beyond the polygons are no polygons",
       {{1, 10, 11}, {20}},
       {"default0", "default1"},
       {1, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    slots_.uids.clear();
    PolygonObject* cube = makeCube();
    for (const std::vector<LONG>& selection : c.selections) {
      SelectionTag* tag = addSelection(cube, "S", {});
      for (LONG i : selection) tag->GetBaseSelect()->Select(i);
    }
    Reference<Zorvan::Mesh> mesh = convert(cube, 0);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(names(*mesh), c.slots) << c.what;
    EXPECT_EQ(slots_.uids.size(), c.slots.size()) << c.what;
    ASSERT_EQ(mesh->quads.size(), 6u) << c.what;
    // Quads in emission order: by group, then ascending polygon index.
    std::vector<std::uint32_t> slotCount(c.slots.size(), 0);
    for (const auto& q : mesh->quads) ++slotCount[q.material_index];
    std::vector<std::uint32_t> expectedCount(c.slots.size(), 0);
    for (std::uint32_t s : c.polygonSlots) ++expectedCount[s];
    EXPECT_EQ(slotCount, expectedCount) << c.what;
  }
}

// A strip of quads long enough to be cut into runs that several threads write, with groups whose runs of faces start
// within those runs: one selection crossing them, one inside it (a group left with no polygon of its own), one that
// overlaps its end and goes on, and the rest. Faces come group by group, ascending within a group, each with its
// group's slot.
TEST_F(MeshExportTest, EveryFaceOfALargeObjectTakesItsGroupsSlot) {
  constexpr LONG count = 36000;
  PolygonObject* strip = PolygonObject::Alloc(2 * (count + 1), count);
  for (LONG i = 0; i <= count; ++i) {
    strip->GetPoints()[2 * i] = Vector(Real(i), 0, 0);
    strip->GetPoints()[2 * i + 1] = Vector(Real(i), 0, 1);
  }
  for (LONG i = 0; i < count; ++i) strip->GetPolygons()[i] = CPolygon{2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1};
  // Each selection as ranges of polygons, first to last.
  const std::vector<std::vector<std::pair<LONG, LONG>>> selections = {
      {{10000, 19999}}, {{12000, 12999}}, {{19990, 19995}, {19998, 19998}, {20001, 33000}}};
  // Each polygon's slot: the first selection that holds it, else the rest's.
  std::vector<std::uint32_t> slotOf(count, 3);
  for (std::uint32_t s = 3; s-- > 0;)
    for (const auto& [first, last] : selections[s])
      for (LONG i = first; i <= last; ++i) slotOf[std::size_t(i)] = s;
  std::vector<std::pair<std::uint32_t, LONG>> expected;
  for (LONG i = 0; i < count; ++i) expected.emplace_back(slotOf[std::size_t(i)], i);
  std::sort(expected.begin(), expected.end());
  for (const auto& ranges : selections) {
    SelectionTag* tag = addSelection(strip, "S", {});
    for (const auto& [first, last] : ranges) tag->GetBaseSelect()->SelectAll(first, last);
  }
  for (const LONG noMerge : {0, 1}) {
    slots_.uids.clear();
    Reference<Zorvan::Mesh> mesh = convert(strip, noMerge);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->quads.size(), std::size_t(count));
    for (std::size_t f = 0; f < expected.size(); ++f)
      ASSERT_EQ(mesh->quads[f].material_index, expected[f].first) << "face " << f << ", welded " << noMerge;
  }
}

TEST_F(MeshExportTest, GroupsListEachTextureTagOnceWithItsSettingsAndTheTagsFoundOnTheWay) {
  PolygonObject* cube = makeCube();
  BaseMaterial* red = addStandardMaterial(doc(), "Red");
  BaseMaterial* blue = addStandardMaterial(doc(), "Blue");
  BaseTag* firstPhong = BaseTag::Alloc(Tphong);
  appendTag(cube, firstPhong);
  appendTag(cube, BaseTag::Alloc(Tphong));
  addSelection(cube, "Top", {1});
  addSelection(cube, "Sides", {2, 3});
  addSelection(cube, "Bottom", {0});
  TextureTag* everywhere = addTextureTag(cube, red, nullptr, 0.5f, 0.25f, 2.0f, 4.0f);
  // Of two tags of one restriction, the later one is found: the search runs from the last tag.
  addTextureTag(cube, red, "Sides");
  TextureTag* sides = addTextureTag(cube, blue, "Sides");
  // A tag without a projection setting has the host generate its preset, a UVW projection.
  sides->GetDataInstance()->RemoveData(TEXTURETAG_PROJECTION);

  // The tags counted in one walk before the groups are worked out; the groups come out the same either way.
  const ObjectTags known = ObjectTags::of(cube);
  EXPECT_EQ(known.textureTagCount, 3u);
  EXPECT_EQ(known.selectionCount, 3u);
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "tags given" : "tags found");
    const MaterialGroups groups(cube, given ? &known : nullptr);

    struct Expected {
      const char* selection;
      TextureTag* tag;
      LONG place;
      std::vector<PolygonRange> ranges;
    };
    const Expected expected[] = {{"Top", everywhere, 0, {{1, 1}}},
                                 {"Sides", sides, 1, {{2, 3}}},
                                 {"Bottom", everywhere, 0, {{0, 0}}},
                                 {nullptr, everywhere, 0, {{4, 5}}}};
    ASSERT_EQ(groups.groups().size(), std::size(expected));
    for (std::size_t g = 0; g < std::size(expected); ++g) {
      const MaterialGroup& group = groups.groups()[g];
      const Expected& e = expected[g];
      EXPECT_EQ(group.selectionTag ? group.selectionTag->GetName() : String(), String(e.selection)) << g;
      EXPECT_EQ(group.textureTag, e.tag) << g;
      EXPECT_EQ(group.textureTagPlace, e.place) << g;
      EXPECT_EQ(groups.materialOf(group), e.tag->GetMaterial()) << g;
      const std::span<const PolygonRange> ranges = groups.rangesOf(group);
      EXPECT_EQ(std::vector<PolygonRange>(ranges.begin(), ranges.end()), e.ranges) << g;
    }
    EXPECT_THAT(groups.textureTags(), ElementsAre(everywhere, sides));
    ASSERT_EQ(groups.textureSettings().size(), 2u);
    const TextureTagSettings& settings = groups.textureSettings()[0];
    EXPECT_EQ(settings.material, red);
    EXPECT_EQ(settings.projection, TEXTURETAG_PROJECTION_UVW);
    EXPECT_EQ(settings.generatedProjection(), TEXTURETAG_PROJECTION_UVW);
    EXPECT_EQ(groups.textureSettings()[1].projection, 0);
    EXPECT_EQ(groups.textureSettings()[1].generatedProjection(), TEXTURETAG_PROJECTION_UVW);
    EXPECT_EQ(std::vector<Real>({settings.offsetX, settings.offsetY, settings.lengthX, settings.lengthY}),
              std::vector<Real>({0.5f, 0.25f, 2.0f, 4.0f}));

    const ObjectTags& tags = groups.tags();
    EXPECT_EQ(tags.phong, firstPhong);
    EXPECT_EQ(tags.uvw, cube->GetTag(Tuvw));
    EXPECT_EQ(tags.subdivision, nullptr);
    EXPECT_EQ(tags.pointCount(), 8);
    EXPECT_EQ(tags.polygonCount(), 6);
    EXPECT_EQ(tags.pointData(), cube->GetPoints());
    EXPECT_EQ(tags.polygonData(), cube->GetPolygons());
  }
  EXPECT_EQ(ObjectTags::of(nullptr).points, nullptr);
}

TEST_F(MeshExportTest, TextureLengthOfZeroKeepsCoordinatesFinite) {
  PolygonObject* cube = makeCube();
  BaseMaterial* material = addStandardMaterial(doc(), "M");
  addTextureTag(cube, material, nullptr, 0.25f, 0.5f, 0.0f, 0.0f);
  Reference<Zorvan::Mesh> mesh = convert(cube, 0);
  ASSERT_TRUE(mesh);
  for (const Vec2f& uv : mesh->uv_pairs) {
    EXPECT_TRUE(std::isfinite(uv.x));
    EXPECT_TRUE(std::isfinite(uv.y));
  }
  // Offsets still apply: u = 1 - 0.25.
  EXPECT_EQ(mesh->uv_pairs[1].x, 0.75f);
  EXPECT_EQ(mesh->uv_pairs[1].y, -0.5f);
}

TEST_F(MeshExportTest, PolygonNamingAMissingPointIsLeftOut) {
  PolygonObject* object = PolygonObject::Alloc(4, 2);
  object->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  object->GetPolygons()[1] = CPolygon{0, 1, 7, 3};
  Reference<Zorvan::Mesh> mesh = convert(object, 0);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->quads.size(), 1u);
  EXPECT_EQ(mesh->verts.size(), 4u);
  EXPECT_THAT(names(*mesh), ElementsAre("default0"));
}

// Corner numbers and indices are 32-bit with a bit to spare: an object of 2^31 corners or more is refused with its
// name and its count (also a count that 32 bits would wrap), and one of a corner less is taken.
TEST(MeshCornerLimitTest, AnObjectOfMoreCornersThanAMeshCanNumberIsRefused) {
  constexpr auto messageOf = testsupport::failureText<std::length_error>;
  const std::string tooMany = " polygon corners, more than a mesh can number (2147483647)";
  const struct {
    std::uint64_t corners;
    std::string message;
  } cases[] = {
      {0, testsupport::kNothingThrown},
      {0x7fffffff, testsupport::kNothingThrown},
      {0x80000000, "the object \"Big\" has 2147483648" + tooMany},
      {0x100000004, "the object \"Big\" has 4294967300" + tooMany},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corners);
    EXPECT_EQ(messageOf([&] { checkCornerCount("Big", c.corners); }), c.message);
  }
}

TEST_F(MeshExportTest, VerboseConversionPrintsCountsAndTimes) {
  host_.setTimer(1000, 4);
  convert(makeCube(), 0, 1.0f, 0, 1);
  EXPECT_THAT(host_.console(),
              ElementsAre("--Exported Cube: 6 Faces, 24 Vertices, 24 UVs. Processing Time: 0.004s. Export Time: "
                          "0.008s"));
}

TEST_F(MeshExportTest, NoObjectGivesNoMeshAndFingerprintZero) {
  MeshExportInfo info;
  initMeshExportInfo(info);
  Reference<Zorvan::Mesh> result;
  EXPECT_FALSE(convertPolygonObjectToMesh(result, info, doc(), nullptr, 0, 0, 1.0f, 0, slots_));
  EXPECT_EQ(computeGeometryFingerprint(nullptr, 0, doc(), {}, 1.0f), 0u);
}

// Fingerprint and key of an object, with its texture tags gathered as the exporter gathers them.
struct Identity {
  std::uint32_t fingerprint;
  GeometryKey key;
};

Identity identify(BaseObject* object, LONG emitter = 0, Real unitScale = 1.0f) {
  std::vector<TextureTag*> tags;
  gatherMaterialSelections(object, tags);
  return {computeGeometryFingerprint(object, emitter, nullptr, tags, unitScale),
          computeGeometryKey(object, emitter, nullptr, tags, unitScale)};
}

TEST_F(MeshExportTest, FingerprintIgnoresPlacementAndMaterials) {
  PolygonObject* a = makeCube("A");
  PolygonObject* b = makeCube("B");
  b->SetMl(Matrix(Vector(100, 0, 0), Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2)));
  addTextureTag(a, addStandardMaterial(doc(), "Red"));
  addTextureTag(b, addStandardMaterial(doc(), "Blue"));
  const Identity ia = identify(a);
  const Identity ib = identify(b);
  EXPECT_EQ(ia.fingerprint, ib.fingerprint);
  EXPECT_EQ(ia.key, ib.key);
  for (PolygonObject* p : {a, b}) {
    BaseObject* o = p;
    BaseObject::Free(o);
  }
}

TEST_F(MeshExportTest, FingerprintFollowsUnitScaleEmitterAndTextureSettings) {
  PolygonObject* cube = makeCube();
  TextureTag* tag = addTextureTag(cube, nullptr);
  const Identity base = identify(cube);
  EXPECT_NE(identify(cube, 0, 0.01f).fingerprint, base.fingerprint);
  EXPECT_NE(identify(cube, 1).fingerprint, base.fingerprint);
  tag->GetDataInstance()->SetReal(TEXTURETAG_OFFSETX, 0.5f);
  EXPECT_NE(identify(cube).fingerprint, base.fingerprint);
  BaseObject* asObject = cube;
  BaseObject::Free(asObject);
}

TEST_F(MeshExportTest, KeyTellsApartWhatTheFingerprintLeavesOut) {
  // Equal points but different selections: equal fingerprints, different keys.
  PolygonObject* a = makeCube("A");
  PolygonObject* b = makeCube("B");
  addSelection(a, "S", {0, 1});
  addSelection(b, "S", {0, 2});
  EXPECT_EQ(identify(a).fingerprint, identify(b).fingerprint);
  EXPECT_NE(identify(a).key, identify(b).key);

  // Equal geometry, one with a subdivision tag.
  PolygonObject* c = makeCube("C");
  PolygonObject* d = makeCube("D");
  appendTag(d, BaseTag::Alloc(ID_SUBDIVISION_TAG));
  d->GetTag(ID_SUBDIVISION_TAG)->GetDataInstance()->SetLong(SUBDIVTAG_MAX_SUBDIVISIONS, 3);
  EXPECT_EQ(identify(c).fingerprint, identify(d).fingerprint);
  EXPECT_NE(identify(c).key, identify(d).key);

  for (PolygonObject* p : {a, b, c, d}) {
    BaseObject* o = p;
    BaseObject::Free(o);
  }
}

TEST_F(MeshExportTest, KeyTellsApartArraysThatOnlyJoinToEqualBytes) {
  // B has no uvw tag; its points start with the bytes of A's uvw coordinates and go on with A's points, and
  // its polygons are A's. Both fingerprints run over the same bytes, yet B's polygons use other points.
  PolygonObject* a = makeCube("A");
  const auto* uvw = dynamic_cast<VariableTag*>(a->GetTag(Tuvw));
  ASSERT_NE(uvw, nullptr);
  const std::size_t uvwBytes = std::size_t(uvw->GetElementCount()) * std::size_t(uvw->GetElementSize());
  ASSERT_EQ(uvwBytes % sizeof(Vector), 0u);
  const LONG leading = LONG(uvwBytes / sizeof(Vector));
  PolygonObject* b = PolygonObject::Alloc(leading + 8, 6);
  std::memcpy(b->GetPoints(), uvw->GetDataAddressR(), uvwBytes);
  std::memcpy(b->GetPoints() + leading, a->GetPoints(), 8 * sizeof(Vector));
  std::memcpy(b->GetPolygons(), a->GetPolygons(), 6 * sizeof(CPolygon));
  EXPECT_EQ(identify(a).fingerprint, identify(b).fingerprint);
  EXPECT_NE(identify(a).key, identify(b).key);
  for (PolygonObject* p : {a, b}) {
    BaseObject* o = p;
    BaseObject::Free(o);
  }
}

GeometryKey keyOf(const char* bytes) {
  GeometryKey key;
  key.appendCopied(bytes, std::strlen(bytes));
  return key;
}

std::uint32_t crcOf(const void* bytes, std::size_t count) {
  return std::uint32_t(crc32_z(0, static_cast<const Bytef*>(bytes), count));
}

TEST(SharedMeshTableTest, FindsAMeshOnlyForEqualData) {
  // "plumless" and "buckeroo" have the same CRC-32.
  ASSERT_EQ(crcOf("plumless", 8), crcOf("buckeroo", 8));
  SharedMeshTable table;
  table.add(keyOf("plumless"), 11);
  EXPECT_EQ(table.find(keyOf("buckeroo")), std::nullopt);
  EXPECT_EQ(table.find(keyOf("plumles")), std::nullopt);

  table.add(keyOf("buckeroo"), 12);
  EXPECT_EQ(table.find(keyOf("plumless")), 11u);
  EXPECT_EQ(table.find(keyOf("buckeroo")), 12u);

  // The same bytes, part referenced and part copied, are the same data.
  GeometryKey split;
  split.appendReferenced("plum", 4);
  split.appendCopied("le", 2);
  split.appendCopied("ss", 2);
  EXPECT_EQ(split.digest(), keyOf("plumless").digest());
  EXPECT_EQ(table.find(split), 11u);

  // A key of a referenced and a copied piece, kept by the table, against keys cut into other pieces.
  static const char referenced[] = "overfeel";
  GeometryKey kept;
  kept.appendReferenced(referenced, 5);
  kept.appendCopied(referenced + 5, 3);
  table.add(kept, 13);
  struct Case {
    std::vector<const char*> pieces;
    std::optional<std::uint32_t> found;
  };
  const Case cases[] = {
      {{"overfeel"}, 13u},          {{"o", "verf", "eel"}, 13u}, {{"overfee", "l"}, 13u},
      {{"overfeet"}, std::nullopt}, {{"over", "feel"}, 13u},     {{"overfee"}, std::nullopt},
  };
  for (const Case& c : cases) {
    GeometryKey probe;
    std::string joined;
    for (const char* piece : c.pieces) {
      probe.appendCopied(piece, std::strlen(piece));
      joined += piece;
    }
    EXPECT_EQ(table.find(probe), c.found) << joined;
  }
}

// The four bytes that, put after the prefix, give the bytes the CRC-32 asked for. The checksum is affine in
// those bytes' 32 bits, so they are solved for over GF(2).
std::array<unsigned char, 4> forgeCrc(const std::vector<unsigned char>& prefix, std::uint32_t wanted) {
  auto crcWith = [&](std::uint32_t tail) {
    std::vector<unsigned char> bytes = prefix;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(tail >> (8 * i)));
    return crcOf(bytes.data(), bytes.size());
  };
  // Row r: the CRC bits that flipping bit r of the tail flips, then bit r itself beside them (as bit 32 + r).
  const std::uint32_t base = crcWith(0);
  std::vector<std::uint64_t> rows(32);
  for (int r = 0; r < 32; ++r)
    rows[r] = std::uint64_t(crcWith(std::uint32_t(1) << r) ^ base) | std::uint64_t(1) << (32 + r);
  // Gauss-Jordan elimination on the CRC bits, then the tail is the sum of the rows that make up base ^ wanted.
  for (int bit = 0; bit < 32; ++bit) {
    const auto pivot = std::find_if(rows.begin() + bit, rows.end(), [&](std::uint64_t row) { return row >> bit & 1; });
    EXPECT_NE(pivot, rows.end());
    std::iter_swap(rows.begin() + bit, pivot);
    for (int r = 0; r < 32; ++r)
      if (r != bit && (rows[r] >> bit & 1)) rows[r] ^= rows[bit];
  }
  std::uint32_t tail = 0;
  for (int bit = 0; bit < 32; ++bit)
    if ((base ^ wanted) >> bit & 1) tail ^= std::uint32_t(rows[bit] >> 32);
  return {static_cast<unsigned char>(tail), static_cast<unsigned char>(tail >> 8),
          static_cast<unsigned char>(tail >> 16), static_cast<unsigned char>(tail >> 24)};
}

TEST(SharedMeshTableTest, GeometriesOfOneFingerprintAndSizeSpreadOverTheTable) {
  // As many geometries as a document of forged objects brings: one CRC-32 and one size, different data.
  constexpr std::size_t count = 4096;
  constexpr std::uint32_t fingerprint = 0x5eed1e55;
  std::vector<GeometryKey> keys(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<unsigned char> bytes(8);
    for (int b = 0; b < 8; ++b) bytes[b] = static_cast<unsigned char>(std::uint64_t(i) >> (8 * b));
    const std::array<unsigned char, 4> tail = forgeCrc(bytes, fingerprint);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    ASSERT_EQ(crcOf(bytes.data(), bytes.size()), fingerprint);
    keys[i].appendCopied(bytes.data(), bytes.size());
  }
  SharedMeshTable table;
  for (std::size_t i = 0; i < count; ++i) table.add(keys[i], std::uint32_t(i));
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(table.find(keys[i]), std::uint32_t(i));
  // A look-up compares the entries of its key's bucket: with a bucket for each geometry, none holds more than a
  // few of them (spread at random, one of 4096 holds 13 or more in fewer than one run in a million).
  std::vector<unsigned> load(count);
  for (const GeometryKey& key : keys) ++load[GeometryIdHash()(GeometryId{key.dataSize(), key.digest()}) % count];
  EXPECT_LE(*std::max_element(load.begin(), load.end()), 12u);
}

std::string hexOf(const GeometryKey::Digest& digest) {
  std::string text;
  for (const std::uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

TEST(GeometryKeyTest, DigestIsOfTheDataWhereverItsPiecesAndChunksFall) {
  // Data over several of the digest's chunks, so that pieces cross the chunks' edges.
  const std::size_t chunk = GeometryKey::dataChunkBytes;
  std::vector<unsigned char> data(9 * chunk + 77);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  auto keyOfPieces = [&](const std::vector<unsigned char>& bytes, std::vector<std::size_t> cuts) {
    GeometryKey key;
    std::size_t from = 0;
    cuts.push_back(bytes.size());
    for (std::size_t n = 0; n < cuts.size(); ++n) {
      // Every other piece copied, the others referenced.
      if (n % 2 == 0)
        key.appendReferenced(bytes.data() + from, cuts[n] - from);
      else
        key.appendCopied(bytes.data() + from, cuts[n] - from);
      from = cuts[n];
    }
    return key;
  };
  const GeometryKey::Digest whole = keyOfPieces(data, {}).digest();
  EXPECT_EQ(keyOfPieces(data, {1, chunk - 1, chunk, chunk + 5, 4 * chunk + 3, 9 * chunk}).digest(), whole);
  EXPECT_EQ(keyOfPieces(data, {3 * chunk}).digest(), whole);

  // One bit changed in any chunk, or the data one byte shorter, gives another digest.
  for (const std::size_t at : {std::size_t(0), chunk - 1, 5 * chunk + 11, data.size() - 1}) {
    std::vector<unsigned char> changed = data;
    changed[at] ^= 1;
    EXPECT_NE(keyOfPieces(changed, {chunk / 2}).digest(), whole) << at;
  }
  const std::vector<unsigned char> shorter(data.begin(), data.end() - 1);
  EXPECT_NE(keyOfPieces(shorter, {}).digest(), whole);

  // The digest follows data added after it was asked for.
  GeometryKey growing = keyOfPieces(shorter, {});
  const GeometryKey::Digest before = growing.digest();
  growing.appendCopied(&data.back(), 1);
  EXPECT_NE(growing.digest(), before);
  EXPECT_EQ(growing.digest(), whole);

  // The digest's hash pads the last 16-byte block with zeros: data that differs only in zero bytes at its end, in
  // a chunk's block or a block of its own, still gets digests of its own (the length goes into it).
  std::vector<std::string> digests;
  for (const std::size_t zeros : {std::size_t(0), std::size_t(1), std::size_t(15), std::size_t(16), std::size_t(17)}) {
    GeometryKey key;
    key.appendCopied("abc", 3);
    const std::string padding(zeros, '\0');
    key.appendCopied(padding.data(), padding.size());
    digests.push_back(hexOf(key.digest()));
  }
  digests.push_back(hexOf(GeometryKey().digest()));
  EXPECT_EQ(std::set<std::string>(digests.begin(), digests.end()).size(), digests.size());
}

TEST(GeometryKeyTest, AChangeAndTheSameChangeOneBlockEarlierInTheNextPieceDoNotCancel) {
  // Two whole pieces. Were their digests hashed on under the pieces' own key, block b of the first piece and
  // block b - 1 of the second would stand at the same power of the hash's point: one change made in both would
  // leave the digest as it was, whatever the key.
  const std::size_t piece = GeometryKey::dataChunkBytes;
  std::vector<unsigned char> data(2 * piece);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 2654435761u >> 11);
  auto digestOf = [](const std::vector<unsigned char>& bytes) {
    GeometryKey key;
    key.appendReferenced(bytes.data(), bytes.size());
    return key.digest();
  };
  const GeometryKey::Digest original = digestOf(data);
  for (const std::size_t block : {std::size_t(1), std::size_t(5), piece / 16 - 1}) {
    std::vector<unsigned char> changed = data;
    for (std::size_t i = 0; i < 16; ++i) {
      const auto change = static_cast<unsigned char>(0x5a ^ i);
      changed[16 * block + i] ^= change;
      changed[piece + 16 * (block - 1) + i] ^= change;
    }
    EXPECT_NE(digestOf(changed), original) << "block " << block;
  }
}

}  // namespace
