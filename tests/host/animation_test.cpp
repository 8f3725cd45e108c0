/*
 * Checks how the host reads a turn out of a matrix, how it plays matrix keys on objects, and how
 * times convert to frames. The parameterised cases feed ready-made matrices straight to
 * MatrixToAxisAngle. The animation tests share a fixture whose object has keys at frames 0 and 10;
 * each calls AnimateObject for a time and then reads the matrices it left. Results at a key are
 * compared exactly, interpolated ones within a small margin.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double HALF_PI = std::numbers::pi / 2;

// The margin of 1e-6 per component leaves room for rounding, as in products with the square root
// of 0.5.
void expectVector(const Vector& v, const Vector& expected, const char* what) {
  EXPECT_NEAR(v.x, expected.x, 1e-6) << what;
  EXPECT_NEAR(v.y, expected.y, 1e-6) << what;
  EXPECT_NEAR(v.z, expected.z, 1e-6) << what;
}

// The matrices in the cases list the offset first and then the three axes. The name becomes part
// of the test's name, so it must be unique and hold only letters, digits or underscores.
struct AxisAngleCase {
  const char* name;
  Matrix m;
  Vector axis;
  double angle;
};

class HostAxisAngleTest : public ::testing::TestWithParam<AxisAngleCase> {};

// The expected angle is never negative: a turn by -90 degrees about X comes back as +90 about (-1,
// 0, 0). Offset and axis lengths must not matter, and a matrix without a turn gives the Z axis
// with angle 0.
TEST_P(HostAxisAngleTest, MatrixToAxisAngle) {
  const AxisAngleCase& c = GetParam();
  Vector axis;
  // Starts at a value no case expects, so a call that left the angle unwritten would fail even for
  // the identity, whose angle is 0.
  Real angle = -1.0f;
  MatrixToAxisAngle(c.m, &axis, &angle);
  expectVector(axis, c.axis, "axis");
  EXPECT_NEAR(angle, c.angle, 1e-6);
}

// A turn by +90 degrees takes the second axis listed to the third: X: Y to Z, Y: Z to X, Z: X to Y.
INSTANTIATE_TEST_SUITE_P(
    Turns, HostAxisAngleTest,
    ::testing::Values(
        AxisAngleCase{"Identity", Matrix(), Vector(0, 0, 1), 0.0},
        AxisAngleCase{"IdentityMovedAndScaled",
                      Matrix(Vector(5, 6, 7), Vector(2, 0, 0), Vector(0, 3, 0), Vector(0, 0, 4)), Vector(0, 0, 1), 0.0},
        AxisAngleCase{"QuarterTurnAboutX", Matrix(Vector(), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0)),
                      Vector(1, 0, 0), HALF_PI},
        AxisAngleCase{"QuarterTurnAboutY", Matrix(Vector(), Vector(0, 0, -1), Vector(0, 1, 0), Vector(1, 0, 0)),
                      Vector(0, 1, 0), HALF_PI},
        AxisAngleCase{"QuarterTurnAboutZ", Matrix(Vector(), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)),
                      Vector(0, 0, 1), HALF_PI},
        AxisAngleCase{"BackwardsAboutX", Matrix(Vector(), Vector(1, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0)),
                      Vector(-1, 0, 0), HALF_PI},
        AxisAngleCase{"ScaledAxesAboutZ", Matrix(Vector(1, 1, 1), Vector(0, 3, 0), Vector(-3, 0, 0), Vector(0, 0, 3)),
                      Vector(0, 0, 1), HALF_PI},
        AxisAngleCase{"HalfTurnAboutY", Matrix(Vector(), Vector(-1, 0, 0), Vector(0, 1, 0), Vector(0, 0, -1)),
                      Vector(0, 1, 0), std::numbers::pi}),
    [](const ::testing::TestParamInfo<AxisAngleCase>& info) { return std::string(info.param.name); });

class HostAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc()->SetFps(30);
    op = BaseObject::Alloc(OBJECT_TYPE_1011146);
    doc()->InsertObject(op, nullptr, nullptr);
    // The later key is set first on purpose, so that the tests can tell order by time from order
    // of insertion.
    op->HostSetKey(BaseTime(10, 30), turned);
    op->HostSetKey(BaseTime(0, 30), Matrix());
  }
  BaseDocument* doc() { return host.document(); }

  HostHarness host;
  // Inserted into the host's document by SetUp; the tests do not free it.
  BaseObject* op = nullptr;
  // Ten units along X, turned by 90 degrees about Y.
  const Matrix turned{Vector(10, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0), Vector(1, 0, 0)};
};

TEST_F(HostAnimationTest, KeyFrameTimesGiveTheKeysMatrices) {
  // ASSERT ends the test here when keys are missing, because the next line indexes the list.
  ASSERT_EQ(op->HostKeys().size(), 2u);
  EXPECT_EQ(op->HostKeys()[0].first, BaseTime(0, 30));
  doc()->AnimateObject(op, BaseTime(10, 30), 8);
  EXPECT_EQ(op->GetMl(), turned);
  // The object has no parent, so its global matrix equals its local one.
  EXPECT_EQ(op->GetMg(), turned);
  doc()->AnimateObject(op, BaseTime(0, 30), 8);
  EXPECT_EQ(op->GetMl(), Matrix());
  // Before the first key and after the last, the nearest key holds.
  doc()->AnimateObject(op, BaseTime(-5, 30), 8);
  EXPECT_EQ(op->GetMl(), Matrix());
  doc()->AnimateObject(op, BaseTime(40, 30), 8);
  EXPECT_EQ(op->GetMl(), turned);
}

// Frame 5 lies half way between the keys, so the offset is (5, 0, 0) and the turn 45 degrees. The
// axes must keep length 1: averaging the entries would give (0.5, 0, -0.5) for the first axis
// instead of (h, 0, -h).
TEST_F(HostAnimationTest, BetweenFramesTheMatrixIsInterpolated) {
  doc()->AnimateObject(op, BaseTime(5, 30), 8);
  Matrix m = op->GetMl();
  const Real h = Real(std::sqrt(0.5));
  expectVector(m.off, Vector(5, 0, 0), "offset");
  expectVector(m.v1, Vector(h, 0, -h), "first axis");
  expectVector(m.v2, Vector(0, 1, 0), "second axis");
  expectVector(m.v3, Vector(h, 0, h), "third axis");
  Vector axis;
  Real angle = 0.0f;
  MatrixToAxisAngle(m, &axis, &angle);
  EXPECT_NEAR(angle, HALF_PI / 2, 1e-6);

  // A quarter of the way, with the axis lengths growing from 1 to 3.
  op->HostSetKey(BaseTime(10, 30), Matrix(Vector(), Vector(3, 0, 0), Vector(0, 3, 0), Vector(0, 0, 3)));
  // Frame 2.5 of 10 is a quarter of the way: 1 + 0.25 * (3 - 1) = 1.5. The key just set at frame
  // 10 has to replace the turned one, or the axis would also turn.
  doc()->AnimateObject(op, BaseTime(2.5 / 30.0), 8);
  expectVector(op->GetMl().v1, Vector(1.5f, 0, 0), "scaled");
}

TEST_F(HostAnimationTest, AnimatingAnObjectMovesItsHierarchyOnly) {
  BaseObject* child = BaseObject::Alloc(OBJECT_TYPE_1011146);
  child->InsertUnder(op);
  child->HostSetKey(BaseTime(0, 30), Matrix(Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  child->HostSetKey(BaseTime(10, 30), Matrix(Vector(0, 0, 3), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  BaseObject* sibling = BaseObject::Alloc(OBJECT_TYPE_1011146);
  // The sibling stands beside op, not under it, and has a key of its own at frame 10. Its matrix
  // would change if the call reached past op's hierarchy.
  doc()->InsertObject(sibling, nullptr, op);
  sibling->HostSetKey(BaseTime(10, 30), Matrix(Vector(7, 7, 7), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  BaseObject* still = BaseObject::Alloc(OBJECT_TYPE_1011146);
  still->InsertUnder(op);
  still->SetMl(Matrix(Vector(0, 2, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));

  doc()->AnimateObject(op, BaseTime(10, 30), 8);
  // The child's key (0, 0, 3) turned with its parent becomes (3, 0, 0) and moves by the parent's offset.
  expectVector(child->GetMg().off, Vector(13, 0, 0), "child");
  // An object without keys keeps its local matrix and follows its parent.
  expectVector(still->GetMg().off, Vector(10, 2, 0), "still");
  // Still the matrix it was created with, not its key's offset (7, 7, 7).
  EXPECT_EQ(sibling->GetMl(), Matrix());

  // Keys travel with copies.
  auto* copy = static_cast<BaseObject*>(op->GetClone(0, nullptr));
  EXPECT_EQ(copy->HostKeys(), op->HostKeys());
  // The copy was never inserted into a document, so the test frees it itself.
  BaseObject::Free(copy);
}

TEST(HostTimeTest, FramesAndTimes) {
  EXPECT_DOUBLE_EQ(BaseTime(45, 30).Get(), 1.5);
  EXPECT_EQ(BaseTime(1.5).GetFrame(30), 45);
  // GetFrame rounds to the nearest frame: 0.49 of a frame gives 0, and exactly half a frame goes
  // up to 1.
  EXPECT_EQ(BaseTime(0.49 / 24.0).GetFrame(24), 0);
  EXPECT_EQ(BaseTime(0.5 / 24.0).GetFrame(24), 1);
  HostHarness host;
  host.document()->SetTime(BaseTime(12, 24));
  // Changing the rate after setting the time must leave the time alone: 12/24 is 0.5 seconds, and
  // 0.5 * 24 is frame 12 again.
  host.document()->SetFps(24);
  EXPECT_EQ(host.document()->GetTime().GetFrame(host.document()->GetFps()), 12);
}

}  // namespace
