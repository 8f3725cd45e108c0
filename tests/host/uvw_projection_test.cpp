/*
 * Runs GenerateUVW on small polygon objects and compares the coordinates of single corners with
 * values worked out by hand. A test sets the points, makes a texture tag with the wanted
 * projection, generates a UVW tag and reads it back with uvwOf. The generated tag hangs on no
 * object, so the test that asked for it frees it. Spherical, flat, cubic and plain UVW mapping are
 * covered, as are the cases that give no tag.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/support/UvwAccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The polygon object is put into the harness's document and is not freed by the tests. Tests fill
// it through setPoints before they generate anything.
class HostUvwProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    op = PolygonObject::Alloc(0, 0);
    host.document()->InsertObject(op, nullptr, nullptr);
  }

  // One polygon per group of four points, corners a to d in order.
  void setPoints(const std::vector<Vector>& points) {
    LONG n = LONG(points.size());
    // Eight points give two polygons, {0, 1, 2, 3} and {4, 5, 6, 7}. Points left over after the
    // last full group of four belong to no polygon.
    op->Resize(n, n / 4);
    std::copy(points.begin(), points.end(), op->GetPoints());
    for (LONG i = 0; i < n / 4; ++i) op->GetPolygons()[i] = {4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3};
  }

  TextureTag* textureTag(LONG projection) {
    auto* tag = static_cast<TextureTag*>(op->MakeTag(Ttexture));
    tag->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, projection);
    return tag;
  }

  UVWTag* generate(TextureTag* tag) {
    // The tag may sit on a parent of op, so the matrix of the tag's own object is passed beside
    // that of op. The tag must therefore be on an object.
    return GenerateUVW(op, op->GetMg(), tag, tag->GetObject()->GetMg(), host.document()->GetActiveBaseDraw());
  }

  static void expectUv(const Vector& uvw, double u, double v, const char* what) {
    EXPECT_NEAR(uvw.x, u, 1e-6) << what;
    EXPECT_NEAR(uvw.y, v, 1e-6) << what;
    EXPECT_EQ(uvw.z, 0.0f) << what;
  }

  HostHarness host;
  PolygonObject* op = nullptr;
};

TEST_F(HostUvwProjectionTest, SphericalAtKnownPoints) {
  // u is the turn about the y axis from +X towards +Z, so +Z lies at a quarter, 0.25. v falls from
  // 1 at the bottom to 0 at the top: (1, 1, 0) is 45 degrees up, giving 0.5 - 45 / 180 = 0.25. The
  // poles and the centre have no angle of their own and get u = 0.
  setPoints({Vector(1, 0, 0), Vector(0, 0, 1), Vector(-1, 0, 0), Vector(0, 0, -1),  //
             Vector(0, 1, 0), Vector(0, -1, 0), Vector(1, 1, 0), Vector(0, 0, 0)});
  UVWTag* uvw = generate(textureTag(TEXTURETAG_PROJECTION_SPHERICAL));
  ASSERT_NE(uvw, nullptr);
  ASSERT_EQ(uvw->GetPolygonCount(), 2);
  UVWStruct equator = uvwOf(uvw, 0);
  expectUv(equator.a, 0.0, 0.5, "+X");
  expectUv(equator.b, 0.25, 0.5, "+Z");
  expectUv(equator.c, 0.5, 0.5, "-X");
  expectUv(equator.d, 0.75, 0.5, "-Z");
  UVWStruct others = uvwOf(uvw, 1);
  expectUv(others.a, 0.0, 0.0, "top");
  expectUv(others.b, 0.0, 1.0, "bottom");
  expectUv(others.c, 0.0, 0.25, "45 degrees up");
  expectUv(others.d, 0.0, 0.5, "centre");
  // Free takes a BaseTag pointer by reference, so the UVWTag pointer is first copied into a
  // variable of that type.
  BaseTag* t = uvw;
  BaseTag::Free(t);
}

TEST_F(HostUvwProjectionTest, ProjectionFollowsTheTagMatrixAndPlacements) {
  // The object stands at (10, 0, 0) under a parent that carries the tag; the projection is twice as large
  // and centred on (10, 0, 0) of the parent.
  BaseObject* parent = BaseObject::Alloc(OBJECT_TYPE_1011146);
  host.document()->InsertObject(parent, nullptr, nullptr);
  op->InsertUnder(parent);
  // The parent's offset moves the object and the projection alike and has to cancel out. Point (2,
  // 0, 0) lies at (12, 5, 0) in the world, the projection's centre at (10, 5, 0); the difference
  // halved is (1, 0, 0), which is +X.
  parent->SetMl(Matrix(Vector(0, 5, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  op->SetMl(Matrix(Vector(10, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  setPoints({Vector(2, 0, 0), Vector(0, 0, 2), Vector(0, 2, 0), Vector(0, 0, 0)});
  auto* tag = static_cast<TextureTag*>(parent->MakeTag(Ttexture));
  tag->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_SPHERICAL);
  tag->SetMl(Matrix(Vector(10, 0, 0), Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2)));
  UVWTag* uvw = generate(tag);
  UVWStruct p = uvwOf(uvw, 0);
  expectUv(p.a, 0.0, 0.5, "+X");
  expectUv(p.b, 0.25, 0.5, "+Z");
  expectUv(p.c, 0.0, 0.0, "top");
  expectUv(p.d, 0.0, 0.5, "centre");

  tag->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
  UVWTag* flat = generate(tag);
  // Texture space is the point halved: (1, 0, 0), (0, 0, 1), (0, 1, 0) and the centre.
  p = uvwOf(flat, 0);
  // Flat mapping drops z and takes u = 0.5 + x / 2 and v = 0.5 - y / 2, so (1, 0, 0) gives (1,
  // 0.5) and (0, 1, 0) gives (0.5, 0).
  expectUv(p.a, 1.0, 0.5, "flat +X");
  expectUv(p.b, 0.5, 0.5, "flat +Z");
  expectUv(p.c, 0.5, 0.0, "flat top");
  BaseTag* t = uvw;
  BaseTag::Free(t);
  t = flat;
  BaseTag::Free(t);
  // The copy of a texture tag keeps its projection matrix.
  auto* copy = static_cast<TextureTag*>(tag->GetClone(0, nullptr));
  EXPECT_EQ(copy->GetMl(), tag->GetMl());
  t = copy;
  BaseTag::Free(t);
}

TEST_F(HostUvwProjectionTest, CubicPicksThePlaneOfEachPolygon) {
  setPoints({// facing +X
             Vector(1, -1, -1), Vector(1, 1, -1), Vector(1, 1, 1), Vector(1, -1, 1),
             // facing +Y
             Vector(-1, 1, -1), Vector(-1, 1, 1), Vector(1, 1, 1), Vector(1, 1, -1),
             // facing -Z
             Vector(-1, -1, -1), Vector(-1, 1, -1), Vector(1, 1, -1), Vector(1, -1, -1)});
  UVWTag* uvw = generate(textureTag(TEXTURETAG_PROJECTION_CUBIC));
  UVWStruct x = uvwOf(uvw, 0), y = uvwOf(uvw, 1), z = uvwOf(uvw, 2);
  // Corner a is (1, -1, -1): z = -1 gives u = 0 and y = -1 gives v = 1, since v runs downwards.
  // The other planes scale their two axes from -1..1 in the same way.
  expectUv(x.a, 0.0, 1.0, "x plane uses (z, y)");
  expectUv(x.c, 1.0, 0.0, "x plane uses (z, y)");
  expectUv(y.a, 0.0, 1.0, "y plane uses (x, z)");
  expectUv(y.b, 0.0, 0.0, "y plane uses (x, z)");
  expectUv(z.b, 0.0, 0.0, "z plane uses (x, y)");
  expectUv(z.d, 1.0, 1.0, "z plane uses (x, y)");
  BaseTag* t = uvw;
  BaseTag::Free(t);
}

TEST_F(HostUvwProjectionTest, UvwMappingCopiesTheObjectsOwnCoordinates) {
  setPoints({Vector(1, 0, 0), Vector(0, 0, 1), Vector(-1, 0, 0), Vector(0, 0, -1)});
  TextureTag* tag = textureTag(TEXTURETAG_PROJECTION_UVW);
  EXPECT_EQ(generate(tag), nullptr);  // no UVW tag of its own

  auto* own = static_cast<UVWTag*>(op->MakeTag(Tuvw));
  // One entry for the one polygon; it has to exist before setUvw writes to it.
  own->HostResize(1);
  UVWStruct coords{Vector(0.1f, 0.2f, 0), Vector(0.3f, 0.4f, 0), Vector(0.5f, 0.6f, 0), Vector(0.7f, 0.8f, 0)};
  setUvw(own, 0, coords);
  UVWTag* uvw = generate(tag);
  ASSERT_NE(uvw, nullptr);
  // The result is a detached copy, so freeing it leaves the object's own tag in place.
  EXPECT_NE(uvw, own);
  EXPECT_EQ(uvw->GetObject(), nullptr);
  EXPECT_EQ(uvwOf(uvw, 0), coords);
  BaseTag* t = uvw;
  BaseTag::Free(t);

  // A new texture tag maps through UVW coordinates, with offsets 0 and lengths 1.
  BaseTag* fresh = BaseTag::Alloc(Ttexture);
  const BaseContainer* bc = fresh->GetDataInstance();
  // The fallback of -1 tells a stored 0 from an entry that is absent; the same holds for the
  // offset below.
  EXPECT_EQ(bc->GetLong(TEXTURETAG_PROJECTION, -1), TEXTURETAG_PROJECTION_UVW);
  EXPECT_EQ(bc->GetReal(TEXTURETAG_LENGTHX), 1.0f);
  EXPECT_EQ(bc->GetReal(TEXTURETAG_LENGTHY), 1.0f);
  EXPECT_EQ(bc->GetReal(TEXTURETAG_OFFSETX, -1.0f), 0.0f);
  EXPECT_EQ(static_cast<TextureTag*>(fresh)->GetMl(), Matrix());
  BaseTag::Free(fresh);
}

TEST_F(HostUvwProjectionTest, NothingForOtherProjectionsOrWithoutATag) {
  setPoints({Vector(1, 0, 0), Vector(0, 0, 1), Vector(-1, 0, 0), Vector(0, 0, -1)});
  EXPECT_EQ(generate(textureTag(1)), nullptr);
  EXPECT_EQ(GenerateUVW(op, Matrix(), nullptr, Matrix(), nullptr), nullptr);
  EXPECT_EQ(GenerateUVW(nullptr, Matrix(), textureTag(TEXTURETAG_PROJECTION_FLAT), Matrix(), nullptr), nullptr);
}

TEST_F(HostUvwProjectionTest, CornersOutsideThePointsProjectTheOrigin) {
  setPoints({Vector(1, 0, 0), Vector(0, 0, 1), Vector(-1, 0, 0), Vector(0, 0, -1)});
  // Index 9 lies past the four points and -1 before them. Both corners count as (0, 0, 0), which
  // flat mapping puts at (0.5, 0.5). This has to follow setPoints, which writes the polygons
  // itself.
  op->GetPolygons()[0] = {0, 1, 9, -1};
  UVWTag* uvw = generate(textureTag(TEXTURETAG_PROJECTION_FLAT));
  expectUv(uvwOf(uvw, 0).c, 0.5, 0.5, "outside");
  expectUv(uvwOf(uvw, 0).d, 0.5, 0.5, "negative");
  BaseTag* t = uvw;
  BaseTag::Free(t);
}

}  // namespace
