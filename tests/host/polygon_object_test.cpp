#include "c4d.h"
#include "platform/host/harness/HostHarness.h"
#include "utils/memory/LargeArrayMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

class HostPolygonObjectTest : public ::testing::Test {
 protected:
  HostHarness host;
  BaseDocument* doc() { return host.document(); }
};

TEST_F(HostPolygonObjectTest, PointsAndPolygonsAreTheTagsArrays) {
  PolygonObject* op = PolygonObject::Alloc(3, 1);
  doc()->InsertObject(op, nullptr, nullptr);
  op->GetPoints()[2] = Vector(1, 2, 3);
  op->GetPolygons()[0] = {0, 1, 2, 2};

  EXPECT_EQ(op->GetTagDataCount(Tpoint), 3);
  EXPECT_EQ(op->GetTagDataCount(Tpolygon), 1);
  EXPECT_EQ(op->GetTagDataCount(Tuvw), 0);
  EXPECT_EQ(op->GetTagData(Tuvw), nullptr);
  const auto* points = static_cast<const float*>(op->GetTagData(Tpoint));
  EXPECT_THAT(std::vector<float>(points + 6, points + 9), ::testing::ElementsAre(1.0f, 2.0f, 3.0f));
  const auto* polygons = static_cast<const LONG*>(op->GetTagData(Tpolygon));
  EXPECT_THAT(std::vector<LONG>(polygons, polygons + 4), ::testing::ElementsAre(0, 1, 2, 2));
  EXPECT_TRUE(op->GetPolygons()[0].IsTriangle());

  auto* pointTag = dynamic_cast<VariableTag*>(op->GetTag(Tpoint));
  ASSERT_NE(pointTag, nullptr);
  EXPECT_EQ(pointTag->GetElementSize(), 12);
  EXPECT_EQ(pointTag->GetDataAddressR(), op->GetPoints());
  EXPECT_EQ(dynamic_cast<VariableTag*>(op->GetTag(Tpolygon))->GetElementSize(), 16);

  // Growing keeps the points there are and zeroes the new ones.
  ASSERT_TRUE(op->Resize(4, 2));
  EXPECT_EQ(op->GetPoints()[2], Vector(1, 2, 3));
  EXPECT_EQ(op->GetPoints()[3], Vector());
  EXPECT_EQ(op->GetPolygons()[1], CPolygon());
  EXPECT_FALSE(op->Resize(-1, 0));
}

TEST_F(HostPolygonObjectTest, AllocatingAPolygonTypeGivesAnEmptyPolygonObject) {
  BaseObject* op = BaseObject::Alloc(Opolygon);
  ASSERT_NE(dynamic_cast<PolygonObject*>(op), nullptr);
  EXPECT_EQ(op->GetTagDataCount(Tpoint), 0);
  EXPECT_NE(op->GetTag(Tpoint), nullptr);
  EXPECT_EQ(PolygonObject::Alloc(-1, 0), nullptr);
  BaseObject::Free(op);
}

TEST_F(HostPolygonObjectTest, ClonesCopyTheGeometry) {
  PolygonObject* op = PolygonObject::Alloc(1, 1);
  op->GetPoints()[0] = Vector(4, 5, 6);
  auto* copy = dynamic_cast<PolygonObject*>(static_cast<BaseObject*>(op->GetClone(0, nullptr)));
  ASSERT_NE(copy, nullptr);
  op->GetPoints()[0] = Vector();
  EXPECT_EQ(copy->GetPointCount(), 1);
  EXPECT_EQ(copy->GetPoints()[0], Vector(4, 5, 6));
  BaseObject* a = op;
  BaseObject* b = copy;
  BaseObject::Free(a);
  BaseObject::Free(b);
}

TEST_F(HostPolygonObjectTest, UvwTagHoldsFourCoordinatesPerPolygon) {
  UVWTag* tag = UVWTag::Alloc(2);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetElementSize(), 48);
  UVWStruct uvw{Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)};
  UVWTag::Set(tag->GetWriteAddress(), 1, uvw);
  UVWStruct read;
  UVWTag::Get(tag->GetDataAddressR(), 1, read);
  EXPECT_EQ(read, uvw);
  EXPECT_EQ(static_cast<const float*>(tag->GetDataAddressR())[12 + 6], 1.0f);  // polygon 1, corner c, u
  UVWTag::Get(tag->GetDataAddressR(), 0, read);
  EXPECT_EQ(read, UVWStruct());  // a new tag's coordinates are zero

  auto* copy = static_cast<UVWTag*>(tag->GetClone(0, nullptr));
  UVWTag::Get(copy->GetDataAddressR(), 1, read);
  EXPECT_EQ(read, uvw);
  EXPECT_EQ(UVWTag::Alloc(-1), nullptr);
  // Allocated by type, a UVW tag is the host's UVW tag.
  BaseTag* byType = BaseTag::Alloc(Tuvw);
  EXPECT_NE(dynamic_cast<UVWTag*>(byType), nullptr);
  for (BaseTag* t : {static_cast<BaseTag*>(tag), static_cast<BaseTag*>(copy), byType}) BaseTag::Free(t);
}

// A Phong-tagged cube whose corner normals are compared with its face normals.
class HostPhongNormalsTest : public ::testing::TestWithParam<std::tuple<bool, double, bool>> {
 protected:
  HostHarness host;
};

TEST_P(HostPhongNormalsTest, CubeCornersFollowTheAngleLimit) {
  auto [limitOn, degrees, smoothed] = GetParam();
  BaseContainer bc;
  bc.SetVector(CUBE_SIZE, Vector(2.0f));
  auto* cube = static_cast<PolygonObject*>(GeneratePrimitive(nullptr, Ocube, bc, 1.0f));
  BaseTag* phong = cube->MakeTag(Tphong);
  phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, limitOn);
  phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, Real(degrees * std::numbers::pi / 180.0));

  Vector* normals = cube->CreatePhongNormals();
  ASSERT_NE(normals, nullptr);
  const Vector* points = cube->GetPoints();
  const CPolygon* polygons = cube->GetPolygons();
  const Real third = Real(1.0 / std::sqrt(3.0));
  for (LONG i = 0; i < cube->GetPolygonCount(); ++i) {
    const CPolygon& p = polygons[i];
    Vector face = Cross(points[p.c] - points[p.a], points[p.d] - points[p.b]);
    face = face / face.Len();
    const LONG corners[4] = {p.a, p.b, p.c, p.d};
    for (int k = 0; k < 4; ++k) {
      // Smoothed, a corner's normal points along its diagonal (the cube's corners are at +-1).
      Vector expected = smoothed ? points[corners[k]] * third : face;
      Vector n = normals[i * 4 + k];
      EXPECT_NEAR(n.x, expected.x, 1e-6) << "polygon " << i << " corner " << k;
      EXPECT_NEAR(n.y, expected.y, 1e-6) << "polygon " << i << " corner " << k;
      EXPECT_NEAR(n.z, expected.z, 1e-6) << "polygon " << i << " corner " << k;
    }
  }
  GeFree(normals);
  EXPECT_EQ(normals, nullptr);
  BaseObject* op = cube;
  BaseObject::Free(op);
}

INSTANTIATE_TEST_SUITE_P(Limits, HostPhongNormalsTest,
                         ::testing::Values(std::make_tuple(true, 89.0, false), std::make_tuple(true, 80.0, false),
                                           std::make_tuple(true, 91.0, true), std::make_tuple(true, 180.0, true),
                                           std::make_tuple(false, 10.0, true)));

TEST_F(HostPolygonObjectTest, NoPhongNormalsWithoutAPhongTag) {
  BaseContainer bc;
  auto* cube = static_cast<PolygonObject*>(GeneratePrimitive(nullptr, Ocube, bc, 1.0f));
  EXPECT_EQ(cube->CreatePhongNormals(), nullptr);
  // A new Phong tag limits smoothing to 80 degrees: a cube keeps its hard edges.
  BaseTag* phong = cube->MakeTag(Tphong);
  EXPECT_TRUE(phong->GetDataInstance()->GetBool(PHONGTAG_PHONG_ANGLELIMIT));
  EXPECT_NEAR(phong->GetDataInstance()->GetReal(PHONGTAG_PHONG_ANGLE), 80.0 * std::numbers::pi / 180.0, 1e-6);
  Vector* normals = cube->CreatePhongNormals();
  EXPECT_EQ(normals[0], normals[1]);
  GeFree(normals);
  BaseObject* op = cube;
  BaseObject::Free(op);
}

TEST_F(HostPolygonObjectTest, LargeFlatGridKeepsItsFaceNormalAtEveryCorner) {
  // 256 x 256 quads in the xz plane, enough for the normals to be worked out in several pieces: every face
  // normal is Cross((1, 0, 1), (-1, 0, 1)) normalised, (0, -1, 0), and so is every smoothed corner. A fan of 40
  // triangles in the same plane meets the grid's middle point, which so has 44 polygons around it.
  constexpr LONG side = 256, row = side + 1, fan = 40;
  constexpr LONG gridPoints = row * row, gridPolygons = side * side;
  PolygonObject* grid = PolygonObject::Alloc(gridPoints + fan, gridPolygons + fan);
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i) grid->GetPoints()[j * row + i] = Vector(Real(i), 0, Real(j));
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      const LONG a = j * row + i;
      grid->GetPolygons()[j * side + i] = CPolygon{a, a + 1, a + row + 1, a + row};
    }
  const LONG middle = (side / 2) * row + side / 2;
  for (LONG k = 0; k < fan; ++k) {
    const double angle = 2.0 * std::numbers::pi * double(k) / double(fan);
    grid->GetPoints()[gridPoints + k] = Vector(Real(128.0 + std::cos(angle)), 0, Real(128.0 + std::sin(angle)));
    // From one ring point to the next, turning from +x towards +z: the face normal is (0, -1, 0) as well.
    const LONG c = gridPoints + (k + 1) % fan;
    grid->GetPolygons()[gridPolygons + k] = CPolygon{middle, gridPoints + k, c, c};
  }
  grid->MakeTag(Tphong);
  Vector* normals = grid->CreatePhongNormals();
  ASSERT_NE(normals, nullptr);
  LONG wrong = 0;
  for (LONG k = 0; k < 4 * (gridPolygons + fan); ++k) wrong += normals[k] == Vector(0, -1, 0) ? 0 : 1;
  EXPECT_EQ(wrong, 0);
  GeFree(normals);
  BaseObject* op = grid;
  BaseObject::Free(op);
}

// A bumpy grid large enough for its lists of polygons around points to be made on several threads, and the same
// grid with a fan of 300 triangles around its middle point, more polygons around one point than the lists made on
// several threads can count: the fan's triangles after all the quads, or spread over them so that no part of the
// polygons has as many around the point. Every corner's normal is its polygon's face normal plus those of the
// other polygons at its point, in ascending order of polygon, within the angle limit when there is one, made unit
// length in double precision.
enum class Fan { none, atTheEnd, spread };

class HostPhongBumpyGridTest : public ::testing::TestWithParam<std::tuple<Fan, bool>> {
 protected:
  HostHarness host;
};

TEST_P(HostPhongBumpyGridTest, CornersSumThePolygonsAroundTheirPoint) {
  const auto [fanPlace, limited] = GetParam();
  const LONG fan = fanPlace == Fan::none ? 0 : 300;
  constexpr LONG side = 260, row = side + 1;
  constexpr LONG gridPoints = row * row, gridPolygons = side * side;
  PolygonObject* grid = PolygonObject::Alloc(gridPoints + fan, gridPolygons + fan);
  Vector* points = grid->GetPoints();
  CPolygon* polygons = grid->GetPolygons();
  std::uint32_t seed = 12345;
  auto bump = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return Real(seed >> 8) / Real(1u << 24);
  };
  for (LONG j = 0; j < row; ++j)
    for (LONG i = 0; i < row; ++i) points[j * row + i] = Vector(Real(i), bump(), Real(j));
  const LONG middle = (side / 2) * row + side / 2;
  for (LONG k = 0; k < fan; ++k) {
    const double angle = 2.0 * std::numbers::pi * double(k) / double(fan);
    points[gridPoints + k] = Vector(Real(130.0 + std::cos(angle)), bump(), Real(130.0 + std::sin(angle)));
  }
  auto fanTriangle = [&](LONG k) {
    const LONG next = gridPoints + (k + 1) % fan;
    return CPolygon{middle, next, gridPoints + k, gridPoints + k};
  };
  // Spread, a fan triangle after every so many quads.
  const LONG quadsPerTriangle = fanPlace == Fan::spread ? gridPolygons / fan : gridPolygons + 1;
  LONG placed = 0, triangles = 0;
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i) {
      const LONG a = j * row + i;
      polygons[placed++] = CPolygon{a, a + 1, a + row + 1, a + row};
      if ((j * side + i + 1) % quadsPerTriangle == 0 && triangles < fan) polygons[placed++] = fanTriangle(triangles++);
    }
  while (triangles < fan) polygons[placed++] = fanTriangle(triangles++);
  ASSERT_EQ(placed, gridPolygons + fan);
  BaseTag* phong = grid->MakeTag(Tphong);
  phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, limited);
  phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, Real(20.0 * std::numbers::pi / 180.0));
  const double minCos = std::cos(double(Real(20.0 * std::numbers::pi / 180.0)));

  struct Normal {
    double x, y, z;
  };
  const LONG polygonCount = gridPolygons + fan;
  std::vector<Normal> faces(static_cast<size_t>(polygonCount));
  std::vector<std::vector<LONG>> around(static_cast<size_t>(gridPoints + fan));
  for (LONG i = 0; i < polygonCount; ++i) {
    const CPolygon& p = polygons[i];
    const Vector u = points[p.c] - points[p.a], v = points[p.d] - points[p.b];
    const Normal n{double(u.y) * v.z - double(u.z) * v.y, double(u.z) * v.x - double(u.x) * v.z,
                   double(u.x) * v.y - double(u.y) * v.x};
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    faces[size_t(i)] = {n.x / length, n.y / length, n.z / length};
    for (const LONG corner : {p.a, p.b, p.c, p.d})
      if (around[size_t(corner)].empty() || around[size_t(corner)].back() != i) around[size_t(corner)].push_back(i);
  }
  if (fan > 0) {
    ASSERT_GT(around[size_t(middle)].size(), 255u);
  }

  Vector* normals = grid->CreatePhongNormals();
  ASSERT_NE(normals, nullptr);
  LONG wrong = 0;
  for (LONG i = 0; i < polygonCount; ++i) {
    const CPolygon& p = polygons[i];
    const Normal own = faces[size_t(i)];
    const LONG corners[4] = {p.a, p.b, p.c, p.d};
    for (int k = 0; k < 4; ++k) {
      Normal sum = own;
      for (const LONG j : around[size_t(corners[k])]) {
        const Normal& other = faces[size_t(j)];
        if (j == i || (limited && own.x * other.x + own.y * other.y + own.z * other.z < minCos)) continue;
        sum = {sum.x + other.x, sum.y + other.y, sum.z + other.z};
      }
      const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
      const Vector expected(Real(sum.x / length), Real(sum.y / length), Real(sum.z / length));
      wrong += normals[4 * i + k] == expected ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
  GeFree(normals);
  BaseObject* op = grid;
  BaseObject::Free(op);
}

INSTANTIATE_TEST_SUITE_P(FansAndLimits, HostPhongBumpyGridTest,
                         ::testing::Combine(::testing::Values(Fan::none, Fan::atTheEnd, Fan::spread),
                                            ::testing::Bool()));

TEST_F(HostPolygonObjectTest, BadCornerIndicesDoNotReachThePoints) {
  PolygonObject* op = PolygonObject::Alloc(3, 2);
  op->GetPoints()[0] = Vector(0, 0, 0);
  op->GetPoints()[1] = Vector(0, 0, 1);
  op->GetPoints()[2] = Vector(1, 0, 0);
  op->GetPolygons()[0] = {0, 1, 2, 2};
  op->GetPolygons()[1] = {0, 1, 7, -3};
  op->MakeTag(Tphong);
  Vector* normals = op->CreatePhongNormals();
  ASSERT_NE(normals, nullptr);
  EXPECT_NEAR(normals[0].y, 1.0f, 1e-6);
  // A polygon with corners outside the points has no face normal of its own.
  EXPECT_EQ(normals[6], Vector());
  GeFree(normals);
  BaseObject* b = op;
  BaseObject::Free(b);
}

// The host's arrays give their memory back to the system when they go: the plug-in keeps released memory for its
// next exports, and a process keeps one such store, not one more for the host.
TEST_F(HostPolygonObjectTest, AFreedObjectsArraysGoBackToTheSystem) {
  LargeArrayMemory::releaseKept();
  BaseObject* op = PolygonObject::Alloc(1 << 20, 1 << 20);
  const auto* points = static_cast<const char*>(op->GetTagData(Tpoint));
  const auto* polygons = static_cast<const char*>(op->GetTagData(Tpolygon));
  BaseObject::Free(op);
  unsigned char present = 0;
  for (const char* array : {points, polygons}) {
    void* const page = const_cast<char*>(array - reinterpret_cast<uintptr_t>(array) % 4096);
    EXPECT_EQ(::mincore(page, 4096, &present), -1) << "the array is still mapped";
    EXPECT_EQ(errno, ENOMEM);
  }
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 0u);
}

}  // namespace
