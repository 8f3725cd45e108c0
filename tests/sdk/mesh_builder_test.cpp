// Zorvan::Mesh in memory: the builders and their checks, endOfModel's validation and bounds, and the content
// checksum that names mesh files.
#include "sdk/scene/Mesh.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"

namespace Zorvan {
namespace {

using namespace testsupport;

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// Vertices (0,0,0) (1,0,0) (0,1,0) (1,1,0) and, with one mapping, one uv pair per vertex.
Mesh squareMesh(uint32_t mappings) {
  Mesh mesh;
  mesh.setMaxNumUVMappings(mappings);
  const Vec3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  for (const Vec3f& corner : corners) {
    mesh.addVertex(corner);
    Vector<Vec2f> uvs;
    uvs.push_back(Vec2f{corner.x, corner.y});
    mesh.addUVs(uvs);
  }
  return mesh;
}

// The one-triangle mesh whose checksum the mesh file names are checked against.
Mesh oneTriangleMesh() {
  Mesh mesh = squareMesh(1);
  mesh.verts.pop_back();
  mesh.uv_pairs.pop_back();
  mesh.addUsedMaterial(String("Default"));
  const uint32_t v[3] = {0, 1, 2};
  mesh.addTriangle(v, v, 0);
  return mesh;
}

TEST(MeshBuilders, NewMeshIsEmptyWithAnEmptyBox) {
  const Mesh mesh;
  EXPECT_EQ(mesh.num_uv_mappings, 0u);
  EXPECT_EQ(mesh.uv_layout, 0u);
  EXPECT_TRUE(mesh.verts.empty() && mesh.normals.empty() && mesh.uv_pairs.empty() && mesh.triangles.empty() &&
              mesh.quads.empty() && mesh.used_materials.empty());
  EXPECT_EQ(mesh.aabb.min.x, inf);
  EXPECT_EQ(mesh.aabb.max.z, -inf);
  EXPECT_EQ(mesh.bounding_radius, 0.0f);
  EXPECT_EQ(mesh.num_materials_referenced, 0u);
}

TEST(MeshBuilders, MappingCountOnlyGrows) {
  Mesh mesh;
  mesh.setMaxNumUVMappings(2);
  mesh.setMaxNumUVMappings(1);
  EXPECT_EQ(mesh.num_uv_mappings, 2u);
}

TEST(MeshBuilders, NormalsAreStoredAtUnitLength) {
  Mesh mesh;
  mesh.addVertexWithNormal(Vec3f{1, 2, 3}, Vec3f{0, 3, 4});
  ASSERT_EQ(mesh.normals.size(), 1u);
  EXPECT_EQ(mesh.verts[0], (Vec3f{1, 2, 3}));
  EXPECT_FLOAT_EQ(mesh.normals[0].y, 0.6f);
  EXPECT_FLOAT_EQ(mesh.normals[0].z, 0.8f);
}

TEST(MeshBuilders, NonFiniteNormalIsRefusedAndNothingAppended) {
  const Vec3f bad[] = {{inf, 0, 1}, {0, -inf, 1}, {0, 0, nan}};
  for (const Vec3f& normal : bad) {
    Mesh mesh;
    EXPECT_EQ(messageOf([&] { mesh.addVertexWithNormal(Vec3f{}, normal); }), "Invalid normal");
    EXPECT_TRUE(mesh.verts.empty());
    EXPECT_TRUE(mesh.normals.empty());
  }
}

TEST(MeshBuilders, AddUVsAppendsExactlyOnePairPerMapping) {
  Mesh mesh;
  mesh.setMaxNumUVMappings(3);
  Vector<Vec2f> uvs;
  uvs.push_back(Vec2f{1, 2});
  mesh.addUVs(uvs);  // padded with (0, 0)
  uvs.push_back(Vec2f{3, 4});
  uvs.push_back(Vec2f{5, 6});
  uvs.push_back(Vec2f{7, 8});
  mesh.addUVs(uvs);  // the fourth pair is ignored
  ASSERT_EQ(mesh.uv_pairs.size(), 6u);
  EXPECT_EQ(mesh.uv_pairs[0], (Vec2f{1, 2}));
  EXPECT_EQ(mesh.uv_pairs[1], (Vec2f{0, 0}));
  EXPECT_EQ(mesh.uv_pairs[2], (Vec2f{0, 0}));
  EXPECT_EQ(mesh.uv_pairs[5], (Vec2f{5, 6}));

  Mesh without;
  without.addUVs(uvs);
  EXPECT_TRUE(without.uv_pairs.empty());
}

TEST(MeshBuilders, UsedMaterialsHaveNoDuplicatesButKeepCase) {
  Mesh mesh;
  mesh.addUsedMaterial(String("Wood"));
  mesh.addUsedMaterial(String("wood"));
  mesh.addUsedMaterial(String("Wood"));
  ASSERT_EQ(mesh.used_materials.size(), 2u);
  EXPECT_EQ(mesh.used_materials[0], "Wood");
  EXPECT_EQ(mesh.used_materials[1], "wood");
}

TEST(MeshBuilders, PolygonIndicesAreCheckedAgainstWhatWasAdded) {
  struct Case {
    bool quad;
    uint32_t vertex[4];
    uint32_t uv[4];
    const char* message;
  };
  // Four vertices and four uv indices (one mapping). The first failing corner is reported.
  const Case cases[] = {
      {false, {0, 4, 5}, {0, 0, 0}, "Triangle vertex index is out of bounds. (vertex index=4)"},
      {false, {0, 1, 2}, {0, 4, 0}, "Triangle uv index is out of bounds. (uv index=4)"},
      {false, {0, 1, 2}, {0, 1, 4294967295u}, "Triangle uv index is out of bounds. (uv index=4294967295)"},
      {true, {0, 1, 3, 9}, {0, 0, 0, 0}, "Quad vertex index is out of bounds. (vertex index=9)"},
      {true, {0, 1, 3, 2}, {0, 0, 0, 4}, "Quad uv index is out of bounds. (uv index=4)"},
  };
  for (const Case& c : cases) {
    Mesh mesh = squareMesh(1);
    const std::string message = messageOf([&] {
      if (c.quad)
        mesh.addQuad(c.vertex, c.uv, 0);
      else
        mesh.addTriangle(c.vertex, c.uv, 0);
    });
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(mesh.triangles.empty() && mesh.quads.empty());
  }
}

TEST(MeshBuilders, UVIndicesAreFreeWithoutMappings) {
  Mesh mesh = squareMesh(0);
  const uint32_t v[3] = {0, 1, 2};
  const uint32_t uv[3] = {7, 8, 4294967295u};
  mesh.addTriangle(v, uv, 5);
  ASSERT_EQ(mesh.triangles.size(), 1u);
  EXPECT_EQ(mesh.triangles[0].uv_indices[2], 4294967295u);
  EXPECT_EQ(mesh.triangles[0].material_index, 5u);
}

TEST(MeshBuilders, DegenerateTrianglesAreDroppedButTheSameQuadIsKept) {
  Mesh mesh = squareMesh(0);
  mesh.addVertex(Vec3f{2, 0, 0});  // vertex 4, collinear with 0 and 1
  const uint32_t collinear[4] = {0, 1, 4, 4};
  const uint32_t coincident[3] = {2, 2, 2};
  const uint32_t uv[4] = {0, 0, 0, 0};
  mesh.addTriangle(collinear, uv, 0);
  mesh.addTriangle(coincident, uv, 0);
  EXPECT_TRUE(mesh.triangles.empty());
  mesh.addQuad(collinear, uv, 0);
  EXPECT_EQ(mesh.quads.size(), 1u);

  mesh.addVertex(Vec3f{nan, 0, 0});  // vertex 5: the area is not a number, so the triangle stays
  const uint32_t withNaN[3] = {0, 1, 5};
  mesh.addTriangle(withNaN, uv, 0);
  EXPECT_EQ(mesh.triangles.size(), 1u);
}

// The area test is made on the squared cross product; it must drop exactly the triangles whose area, half the
// cross product's length in float, is below 1e-20. Right triangles with legs 1 and h, for every float h from
// well below the edge to well above it (the squares are subnormal there, so every step of h matters).
TEST(MeshBuilders, TrianglesAreDroppedExactlyBelowAnAreaOf1eMinus20) {
  int kept = 0, dropped = 0;
  for (float h = 1.99990e-20f; h < 2.00010e-20f; h = std::nextafter(h, 1.0f)) {
    const float squared = h * h;
    const bool expected = !(0.5f * std::sqrt(squared) < 1e-20f);
    EXPECT_EQ(Mesh::keepsTriangle(Vec3f{0, 0, 0}, Vec3f{1, 0, 0}, Vec3f{0, h, 0}), expected) << h;
    (expected ? kept : dropped)++;
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(dropped, 0);
}

TEST(MeshEndOfModel, RefusesInconsistentArraySizes) {
  Mesh uvs;
  uvs.setMaxNumUVMappings(2);
  uvs.uv_pairs.push_back(Vec2f{});
  EXPECT_EQ(messageOf([&] { uvs.endOfModel(); }), "Mesh uv_pairs.size() must be a multiple of mesh.num_uv_mappings");

  Mesh normals;
  normals.addVertex(Vec3f{});
  normals.addVertexWithNormal(Vec3f{}, Vec3f{0, 0, 1});
  EXPECT_EQ(messageOf([&] { normals.endOfModel(); }),
            "Must be zero normals, or normals.size() must equal verts.size()");
}

TEST(MeshEndOfModel, RadiusIsMeasuredFromTheOriginNotTheBoxCentre) {
  Mesh mesh;
  mesh.addVertex(Vec3f{3, 4, 0});
  mesh.addVertex(Vec3f{-1, 0, 0});
  mesh.endOfModel();
  Mesh::AABB box;
  float radius = 0;
  mesh.getBoundingBox(box, radius);
  EXPECT_EQ(radius, 5.0f);
  EXPECT_EQ(box.min, (Vec3f{-1, 0, 0}));
  EXPECT_EQ(box.max, (Vec3f{3, 4, 0}));
  EXPECT_EQ(mesh.num_materials_referenced, 1u);  // no polygons
}

TEST(MeshEndOfModel, EmptyMeshKeepsAnEmptyBox) {
  Mesh mesh;
  mesh.endOfModel();
  EXPECT_EQ(mesh.aabb.min.y, inf);
  EXPECT_EQ(mesh.aabb.max.y, -inf);
  EXPECT_EQ(mesh.bounding_radius, 0.0f);
  EXPECT_EQ(mesh.num_materials_referenced, 1u);
}

TEST(MeshEndOfModel, MaterialCountCoversTrianglesAndQuads) {
  Mesh mesh = squareMesh(0);
  const uint32_t v[4] = {0, 1, 3, 2};
  mesh.addTriangle(v, v, 2);
  mesh.addQuad(v, v, 6);
  mesh.addQuad(v, v, 1);
  mesh.endOfModel();
  EXPECT_EQ(mesh.num_materials_referenced, 7u);
  // Polygons: the triangle, then each quad twice.
  EXPECT_EQ(mesh.getPolygonMaterialIndex(0), 2u);
  EXPECT_EQ(mesh.getPolygonMaterialIndex(1), 6u);
  EXPECT_EQ(mesh.getPolygonMaterialIndex(2), 6u);
  EXPECT_EQ(mesh.getPolygonMaterialIndex(3), 1u);
}

TEST(MeshEndOfModel, UVsPerMapping) {
  Mesh mesh = squareMesh(2);
  EXPECT_EQ(mesh.getNumUVsPerMapping(), 4u);
}

TEST(MeshChecksum, EmptyMeshIsTheChecksumOfEightZeroBytes) {
  uint64_t count = 0;
  EXPECT_EQ(Mesh().computeChecksum(count), 1696784233u);
  EXPECT_EQ(count, 4u);
}

TEST(MeshChecksum, OneTriangleMesh) {
  uint64_t count = 0;
  EXPECT_EQ(oneTriangleMesh().computeChecksum(count), 2557080u);
  EXPECT_EQ(count, 99u);  // 4 + "Default" + 3 vertices + 3 uv pairs + 1 triangle
}

// Each mesh's checksum against zlib's CRC-32 of the bytes it covers, laid out here by hand: the mapping count,
// the material names, then vertices, normals, uv_layout, uv pairs, triangles and quads as they lie in memory.
TEST(MeshChecksum, TableAgainstAnIndependentCrc) {
  struct Bytes {
    std::string data;
    Bytes& u32(std::initializer_list<uint32_t> values) {
      for (uint32_t v : values) data.append(reinterpret_cast<const char*>(&v), 4);
      return *this;
    }
    Bytes& f32(std::initializer_list<float> values) {
      for (float f : values) data.append(reinterpret_cast<const char*>(&f), 4);
      return *this;
    }
    Bytes& text(const std::string& t) {
      data += t;
      return *this;
    }
  };
  Mesh withNormals;
  withNormals.addUsedMaterial(String("Lit"));
  withNormals.addVertexWithNormal(Vec3f{0, 0, 0}, Vec3f{0, 0, 2});
  withNormals.addVertexWithNormal(Vec3f{1, 0, 0}, Vec3f{0, 3, 4});
  withNormals.addVertexWithNormal(Vec3f{0, 1, 0}, Vec3f{-1, 0, 0});
  const uint32_t corners[3] = {0, 1, 2};
  withNormals.addTriangle(corners, corners, 0);

  struct Row {
    const char* what;
    Mesh mesh;
    Bytes bytes;
  };
  // Mapping count, names, vertices, (normals,) uv_layout, (uv pairs,) the triangle's corners, uvs and material.
  const Row rows[] = {
      {"empty", Mesh(), Bytes().u32({0, 0})},
      {"one triangle", oneTriangleMesh(),
       Bytes()
           .u32({1})
           .text("Default")
           .f32({0, 0, 0, 1, 0, 0, 0, 1, 0})
           .u32({0})
           .f32({0, 0, 1, 0, 0, 1})
           .u32({0, 1, 2, 0, 1, 2, 0})},
      // The normals as the builder made them unit length: (0,0,1), (0,0.6,0.8), (-1,0,0).
      {"one triangle with normals", withNormals,
       Bytes()
           .u32({0})
           .text("Lit")
           .f32({0, 0, 0, 1, 0, 0, 0, 1, 0})
           .f32({0, 0, 1, 0, 3.0f / 5.0f, 4.0f / 5.0f, -1, 0, 0})
           .u32({0})
           .u32({0, 1, 2, 0, 1, 2, 0})},
  };
  for (const Row& row : rows) {
    const uLong independent =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(row.bytes.data.data()), uInt(row.bytes.data.size()));
    uint64_t count = 0;
    EXPECT_EQ(row.mesh.computeChecksum(count), uint32_t(independent)) << row.what;
    // The count leaves out the uv_layout word.
    EXPECT_EQ(count, row.bytes.data.size() - 4) << row.what;
  }
}

TEST(MeshChecksum, UVLayoutChangesTheChecksumButNotTheCount) {
  Mesh mesh = oneTriangleMesh();
  mesh.uv_layout = 1;
  uint64_t count = 0;
  EXPECT_NE(mesh.computeChecksum(count), 2557080u);
  EXPECT_EQ(count, 99u);
}

TEST(MeshChecksum, OnlyTheConcatenationOfMaterialNamesCounts) {
  Mesh a;
  a.addUsedMaterial(String("ab"));
  a.addUsedMaterial(String("c"));
  Mesh b;
  b.addUsedMaterial(String("a"));
  b.addUsedMaterial(String("bc"));
  uint64_t countA = 0, countB = 0;
  EXPECT_EQ(a.computeChecksum(countA), b.computeChecksum(countB));
  EXPECT_EQ(countA, countB);
  // ... while their files differ.
  EXPECT_FALSE(a.hasSameFileContent(b));
}

TEST(MeshChecksum, SameFileContentComparesEveryArray) {
  const Mesh a = oneTriangleMesh();
  EXPECT_TRUE(a.hasSameFileContent(oneTriangleMesh()));
  Mesh b = oneTriangleMesh();
  b.triangles[0].material_index = 1;
  EXPECT_FALSE(a.hasSameFileContent(b));
  Mesh c = oneTriangleMesh();
  c.uv_pairs[2].y = -0.0f;  // equal as a number, different bytes in the file
  EXPECT_FALSE(a.hasSameFileContent(c));
}

}  // namespace
}  // namespace Zorvan
