/*
 * Turns parametric primitives into polygon objects, through SendModelingCommand and through
 * GeneratePrimitive directly, and checks the geometry, ownership and replacement rules of both.
 * The command tests build objects by hand, fill a ModelingCommandData and read the new object back
 * from its result array. The parameterised tests feed settings to the generator and compare point
 * and polygon counts. Both groups share faceNormal and centroid, whose dot product tells whether a
 * polygon is wound to face outwards.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

class HostModelingTest : public ::testing::Test {
 protected:
  HostHarness host;
  BaseDocument* doc() { return host.document(); }
};

// Crosses the two diagonals, so a quad needs no split into triangles and a triangle whose d
// repeats c works too. The result is not unit length: it grows with the polygon's area, so callers
// test its sign or divide by Len. The corner indices are used unchecked.
Vector faceNormal(const PolygonObject* op, LONG i) {
  const Vector* pts = op->GetPoints();
  const CPolygon& p = op->GetPolygons()[i];
  return Cross(pts[p.c] - pts[p.a], pts[p.d] - pts[p.b]);
}

// Averages the four corners. In a triangle with d equal to c that corner counts twice, which still
// gives a point inside the polygon. Seen from a centre at the origin it also serves as the outward
// direction.
Vector centroid(const PolygonObject* op, LONG i) {
  const Vector* pts = op->GetPoints();
  const CPolygon& p = op->GetPolygons()[i];
  return (pts[p.a] + pts[p.b] + pts[p.c] + pts[p.d]) * 0.25f;
}

// Covers a cube that sits in a document: the polygon object has to take over its place, links,
// tags and children.
TEST_F(HostModelingTest, CubeMadeEditableInPlace) {
  BaseObject* cube = BaseObject::Alloc(Ocube);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(ToUtf8(cube->GetName()), "Cube");
  // Three different sizes make a swapped axis show up: the corners must lie at +-1, +-2 and +-3,
  // half of each size.
  cube->GetDataInstance()->SetVector(CUBE_SIZE, Vector(2, 4, 6));
  // A sibling in front of the cube lets the test see that the replacement lands in the same list
  // position and not at the head.
  BaseObject* before = BaseObject::Alloc(OBJECT_TYPE_1011146);
  doc()->InsertObject(before, nullptr, nullptr);
  doc()->InsertObject(cube, nullptr, before);
  cube->SetName("Box");
  cube->SetMl(Matrix(Vector(5, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  cube->SetRenderMode(MODE_OFF);
  BaseTag* texture = cube->MakeTag(Ttexture);
  BaseObject* child = BaseObject::Alloc(Osphere);
  child->InsertUnder(cube);

  // The link is set to the cube before the command and resolved afterwards, which shows that links
  // follow the replacement.
  BaseLink* link = BaseLink::Alloc();
  link->SetLink(cube);
  ModelingCommandData cmd;
  cmd.doc = doc();
  cmd.op = cube;
  cmd.bc = cube->GetDataInstance();
  cmd.mode = 0;
  cmd.flags = 1;
  ASSERT_TRUE(SendModelingCommand(MCOMMAND_MAKEEDITABLE, cmd));

  // Asking for Opolygon makes the link answer with the new object. The cube pointer is not used
  // again from here on.
  auto* poly = dynamic_cast<PolygonObject*>(link->GetLink(doc(), Opolygon));
  ASSERT_NE(poly, nullptr);
  ASSERT_NE(cmd.result, nullptr);
  EXPECT_EQ(cmd.result->GetCount(), 1);
  EXPECT_EQ(cmd.result->GetIndex(0), poly);
  EXPECT_EQ(before->GetNext(), poly);
  EXPECT_EQ(poly->GetNext(), nullptr);

  // Points run through x fastest, then y, then z, so the index is x + 2y + 4z with 0 for the minus
  // side and 1 for the plus side. Point 5 is (1, -2, 3).
  EXPECT_THAT(std::vector<Vector>(poly->GetPoints(), poly->GetPoints() + poly->GetPointCount()),
              ::testing::ElementsAre(Vector(-1, -2, -3), Vector(1, -2, -3), Vector(-1, 2, -3), Vector(1, 2, -3),
                                     Vector(-1, -2, 3), Vector(1, -2, 3), Vector(-1, 2, 3), Vector(1, 2, 3)));
  EXPECT_THAT(std::vector<CPolygon>(poly->GetPolygons(), poly->GetPolygons() + poly->GetPolygonCount()),
              ::testing::ElementsAre(CPolygon{1, 3, 7, 5}, CPolygon{0, 4, 6, 2}, CPolygon{2, 6, 7, 3},
                                     CPolygon{0, 1, 5, 4}, CPolygon{4, 5, 7, 6}, CPolygon{0, 2, 3, 1}));
  // Polygon 0 is {1, 3, 7, 5}: its diagonals (0, 4, 6) and (0, -4, 6) cross to (48, 0, 0), and its
  // centroid is (1, 0, 0), so the product is 48 and the face looks along +x.
  for (LONG i = 0; i < 6; ++i) EXPECT_GT(faceNormal(poly, i) * centroid(poly, i), 0.0f) << "polygon " << i;

  // Everything but the geometry comes from the cube.
  EXPECT_EQ(ToUtf8(poly->GetName()), "Box");
  EXPECT_EQ(poly->GetMl().off, Vector(5, 0, 0));
  EXPECT_EQ(poly->GetRenderMode(), MODE_OFF);
  // Comparing pointers shows that the tag and the child were moved over, not copied.
  EXPECT_EQ(poly->GetTag(Ttexture), texture);
  EXPECT_EQ(poly->GetDown(), child);
  ASSERT_NE(poly->GetTag(Tuvw), nullptr);
  EXPECT_EQ(poly->GetTagDataCount(Tuvw), 6);

  BaseLink::Free(link);
}

// An object that is polygonal already comes back as its own result. A light, a null object and an
// unknown command id fail.
TEST_F(HostModelingTest, PolygonObjectsAreEditableAlreadyAndOthersFail) {
  BaseObject* poly = BaseObject::Alloc(Opolygon);
  doc()->InsertObject(poly, nullptr, nullptr);
  ModelingCommandData cmd;
  cmd.doc = doc();
  cmd.op = poly;
  ASSERT_TRUE(SendModelingCommand(MCOMMAND_MAKEEDITABLE, cmd));
  EXPECT_EQ(cmd.result->GetIndex(0), poly);

  BaseObject* light = BaseObject::Alloc(Olight);
  doc()->InsertObject(light, nullptr, nullptr);
  cmd.op = light;
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_MAKEEDITABLE, cmd));
  // The same cmd still held the result of the call that succeeded, so this shows that a failure
  // clears it.
  EXPECT_EQ(cmd.result, nullptr);
  cmd.op = nullptr;
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_MAKEEDITABLE, cmd));
  cmd.op = poly;
  EXPECT_FALSE(SendModelingCommand(1, cmd));
}

// Without a document there is nothing to replace: the primitive keeps its tag, the new object gets
// one of its own, and the caller must free both.
TEST_F(HostModelingTest, AFreePrimitiveStaysAndTheCallerOwnsTheNewObject) {
  BaseObject* plane = BaseObject::Alloc(Oplane);
  plane->MakeTag(Tphong);
  ModelingCommandData cmd;
  cmd.op = plane;
  ASSERT_TRUE(SendModelingCommand(MCOMMAND_MAKEEDITABLE, cmd));
  auto* poly = static_cast<BaseObject*>(cmd.result->GetIndex(0));
  EXPECT_NE(poly, plane);
  EXPECT_NE(plane->GetTag(Tphong), nullptr);
  EXPECT_NE(poly->GetTag(Tphong), nullptr);
  EXPECT_EQ(poly->GetTagDataCount(Tpolygon), 400);
  BaseObject::Free(poly);
  BaseObject::Free(plane);
}

// Primitive geometry: point and polygon counts, and every polygon facing outwards (for flat primitives:
// along the axis the orientation names).
struct PrimitiveCase {
  const char* name;
  LONG type;
  // Written over an empty container, so an id left out here tests the generator's default for it.
  std::vector<std::pair<LONG, GeData>> settings;
  LONG points;
  LONG polygons;
  Vector facing;  // zero: away from the centre
};

class HostPrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {
 protected:
  HostHarness host;
};

TEST_P(HostPrimitiveTest, GeometryFacesOutwards) {
  const PrimitiveCase& c = GetParam();
  BaseContainer bc;
  for (const auto& [id, value] : c.settings) bc.SetData(id, value);
  BaseObject* made = GeneratePrimitive(nullptr, c.type, bc, 1.0f);
  auto* op = dynamic_cast<PolygonObject*>(made);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->GetPointCount(), c.points);
  EXPECT_EQ(op->GetPolygonCount(), c.polygons);
  EXPECT_EQ(op->GetTagDataCount(Tuvw), c.polygons);
  for (LONG i = 0; i < op->GetPolygonCount(); ++i) {
    const CPolygon& p = op->GetPolygons()[i];
    // Must come before faceNormal and centroid, which would read outside the point array on a bad
    // index.
    for (LONG k : {p.a, p.b, p.c, p.d}) ASSERT_TRUE(k >= 0 && k < op->GetPointCount());
    Vector n = faceNormal(op, i);
    // Solid shapes surround the origin, so the centroid points outwards. A flat shape has
    // centroids in its own plane, where that product would be zero, hence the explicit axis.
    Real along = c.facing == Vector() ? n * centroid(op, i) : n * c.facing;
    EXPECT_GT(along, 0.0f) << "polygon " << i;
    if (c.facing != Vector()) {
      // A positive product would also accept a tilted polygon; the unit normal has to match the
      // axis itself.
      EXPECT_NEAR(n / n.Len() * c.facing, 1.0f, 1e-5) << "polygon " << i;
    }
  }
  BaseObject::Free(made);
}

// The sums spell out the topology. The default sphere has 2 poles and 11 rings of 24 points,
// giving 12 bands of 24 polygons; the cylinder has two rings of 36 and two cap centres, giving 36
// sides and 36 triangles for each cap; the plane has 20 by 20 quads on 21 by 21 points.
INSTANTIATE_TEST_SUITE_P(
    Primitives, HostPrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"Cube", Ocube, {}, 8, 6, Vector()},
        PrimitiveCase{"Sphere", Osphere, {}, 2 + 11 * 24, 24 * 12, Vector()},
        PrimitiveCase{"Sphere50", Osphere, {{SPHERE_SEGMENTS, LONG(50)}}, 2 + 24 * 50, 50 * 25, Vector()},
        PrimitiveCase{"Hemisphere", Osphere, {{SPHERE_TYPE, LONG(5)}}, 1 + 6 * 24, 24 * 6, Vector()},
        PrimitiveCase{"Cylinder", Ocylinder, {}, 2 * 36 + 2, 3 * 36, Vector()},
        PrimitiveCase{"CylinderAlongZ", Ocylinder, {{PRIMITIVE_ORIENTATION, LONG(4)}}, 74, 108, Vector()},
        PrimitiveCase{"Plane", Oplane, {}, 21 * 21, 400, Vector(0, 1, 0)},
        PrimitiveCase{
            "PlaneFacingPlusZ",
            Oplane,
            {{PLANE_WIDTH_SEGMENTS, LONG(1)}, {PLANE_HEIGHT_SEGMENTS, LONG(1)}, {PRIMITIVE_ORIENTATION, LONG(4)}},
            4,
            1,
            Vector(0, 0, 1)},
        PrimitiveCase{"PlaneFacingMinusX", Oplane, {{PRIMITIVE_ORIENTATION, LONG(1)}}, 441, 400, Vector(-1, 0, 0)},
        PrimitiveCase{"PlaneFacingMinusY", Oplane, {{PRIMITIVE_ORIENTATION, LONG(3)}}, 441, 400, Vector(0, -1, 0)},
        PrimitiveCase{"Disc", Odisc, {}, 1 + 2 * 36, 2 * 36, Vector(0, 1, 0)},
        PrimitiveCase{
            "DiscFacingPlusZ",
            Odisc,
            {{DISC_RADIAL_SEGMENTS, LONG(1)}, {DISC_ROTATION_SEGMENTS, LONG(50)}, {PRIMITIVE_ORIENTATION, LONG(4)}},
            51,
            50,
            Vector(0, 0, 1)},
        PrimitiveCase{"DiscFacingPlusX", Odisc, {{PRIMITIVE_ORIENTATION, LONG(0)}}, 73, 72, Vector(1, 0, 0)},
        PrimitiveCase{"DiscFacingMinusZ", Odisc, {{PRIMITIVE_ORIENTATION, LONG(5)}}, 73, 72, Vector(0, 0, -1)}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return std::string(info.param.name); });

TEST(HostPrimitiveSizeTest, SpotLightSquareSpansWidthAndHeight) {
  HostHarness host;
  BaseContainer bc;
  bc.SetReal(PLANE_WIDTH, 0.1f);
  bc.SetReal(PLANE_HEIGHT, 0.2f);
  bc.SetLong(PLANE_WIDTH_SEGMENTS, 1);
  bc.SetLong(PLANE_HEIGHT_SEGMENTS, 1);
  bc.SetLong(PRIMITIVE_ORIENTATION, 4);
  BaseObject* op = GeneratePrimitive(nullptr, Oplane, bc, 1.0f);
  // GetRad holds half extents: width 0.1 gives 0.05 in x, height 0.2 gives 0.1 in y, and the
  // square has no depth in z. Halving a float is exact here, so equality is enough.
  EXPECT_EQ(op->GetRad(), Vector(0.05f, 0.1f, 0.0f));
  EXPECT_EQ(op->GetMp(), Vector());
  BaseObject::Free(op);
  // A type that is not a primitive yields null instead of an empty object.
  EXPECT_EQ(GeneratePrimitive(nullptr, Olight, bc, 1.0f), nullptr);
}

}  // namespace
