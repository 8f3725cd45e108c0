// TransformPath: validation of the frames, the static and moving forms, interpolation between frames and the
// swept bounding box.
#include "sdk/scene/TransformPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "tests/support/FailureText.h"

namespace {

// Components stand in the order x, y, z, w, so the 1 at the end makes this the identity rotation.
const Quatf noRotation{0, 0, 0, 1};

Matrix3f identityBase() {
  Matrix3f m;
  m.identity();
  return m;
}

// Frames that differ only in time, all without translation or rotation; tests overwrite the fields
// they need. An empty list gives no frames.
AlignedVector<TransformPathFrame> framesAt(std::initializer_list<double> times) {
  AlignedVector<TransformPathFrame> frames;
  frames.resize(times.size());
  size_t i = 0;
  for (double t : times) frames[i++] = TransformPathFrame(Vec4f{0, 0, 0, 1}, noRotation, t);
  return frames;
}

// Returns the message of the TransformPathExcep that build throws, or kNothingThrown if it
// succeeds, so accepted and refused frames fit in one table.
std::string buildFailure(const Matrix3f& base, const AlignedVector<TransformPathFrame>& frames) {
  TransformPath path;
  return testsupport::failureText<TransformPathExcep>([&] { path.build(base, frames); });
}

// Compares w as well, because it shows whether a point kept its 1 and whether a normal's w was
// cleared.
void expectVec(const Vec4f& v, float x, float y, float z, float w) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
  EXPECT_NEAR(v.w, w, 1e-6f);
}

TEST(TransformPath, FrameValidation) {
  struct Case {
    std::initializer_list<double> times;
    const char* message;
  };
  // The end frames may lie outside 0 to 1, as -1 and 2 do; that row fails only because 0.5 occurs
  // twice.
  const Case cases[] = {
      {{}, "Must be at least one frame."},
      {{0.1, 1}, "First frame must have time <= 0.0"},
      {{0, 0.9}, "Last frame must have time >= 1.0"},
      {{0.5, 0.6}, "First frame must have time <= 0.0"},  // both ends wrong: the first frame's message wins
      {{-1, 0.5, 0.5, 2}, "Frame times must be strictly increasing."},
      {{0, 1}, testsupport::kNothingThrown},
      {{5.0}, testsupport::kNothingThrown},  // a single frame's time is not checked
  };
  for (const Case& c : cases) EXPECT_EQ(buildFailure(identityBase(), framesAt(c.times)), c.message);
}

TEST(TransformPath, SingularBaseIsRefusedBeforeTheFramesAreLookedAt) {
  Matrix3f zeroRow = identityBase();
  zeroRow.elem(1, 0) = zeroRow.elem(1, 1) = zeroRow.elem(1, 2) = 0.0f;
  EXPECT_EQ(buildFailure(zeroRow, framesAt({0.7, 0.2})), "transformation matrix is not invertible");
  EXPECT_EQ(buildFailure(zeroRow, framesAt({})), "Must be at least one frame.");
}

TEST(TransformPath, KindFollowsFramesAndRotations) {
  TransformPath single;
  single.build(identityBase(), framesAt({5.0}));
  EXPECT_EQ(single.getKind(), TransformPath::KIND_STATIC);

  // Two equal frames already count as moving: the number of frames decides, not whether anything
  // changes between them.
  AlignedVector<TransformPathFrame> frames = framesAt({0, 1});
  TransformPath moving;
  moving.build(identityBase(), frames);
  EXPECT_EQ(moving.getKind(), TransformPath::KIND_MOVING);
  EXPECT_EQ(moving.getNumFrames(), 2u);

  // About 90 degrees around z, given to the second frame only, which is enough to make the path a
  // rotating one.
  frames[1].rotation = Quatf{0, 0, 0.7071f, 0.7071f};
  TransformPath rotating;
  rotating.build(identityBase(), frames);
  EXPECT_EQ(rotating.getKind(), TransformPath::KIND_MOVING_ROTATING);
}

TEST(TransformPath, SegmentsInterpolateAndHoldTheLastFrame) {
  AlignedVector<TransformPathFrame> frames = framesAt({0, 0.5, 1});
  frames[0].translation = Vec4f{0, 0, 0, 1};
  frames[1].translation = Vec4f{4, 0, 0, 1};
  frames[2].translation = Vec4f{4, 8, 0, 1};
  TransformPath path;
  path.build(identityBase(), frames);
  const Vec4f origin{0, 0, 0, 1};
  // Time 0.25 is halfway through the segment from 0 to 0.5, so x is halfway from 0 to 4. Time 0.75
  // is likewise halfway through the second segment, where y runs from 0 to 8.
  expectVec(path.transformPoint(origin, 0.25), 2, 0, 0, 1);  // frames 0 and 1, halfway
  expectVec(path.transformPoint(origin, 0.75), 4, 4, 0, 1);
  expectVec(path.transformPoint(origin, 1.0), 4, 8, 0, 1);
  // Past the last frame the path stays put and does not extrapolate.
  expectVec(path.transformPoint(origin, 3.0), 4, 8, 0, 1);
}

TEST(TransformPath, MovingBoxIsSampledAtTheFrames) {
  AlignedVector<TransformPathFrame> frames = framesAt({0, 1});
  frames[1].translation = Vec4f{2, 0, 0, 1};
  TransformPath path;
  path.build(identityBase(), frames);
  expectVec(path.transformPoint(Vec4f{0, 0, 0, 1}, 0.5), 1, 0, 0, 1);

  // The local box spans -1 to 1 and the frames shift x by 0 and 2, giving -1 to 1 and 1 to 3,
  // together -1 to 3. Between frames the shift is linear, so no time in between reaches further.
  const AABB4f box = path.getWorldBoundingBox(AABB4f{Vec4f{-1, -1, -1, 1}, Vec4f{1, 1, 1, 1}}, 1.0f);
  expectVec(box.min, -1, -1, -1, 1);
  expectVec(box.max, 3, 1, 1, 1);
}

TEST(TransformPath, RotationIsAppliedTransposed) {
  // 90 degrees about z, applied as the transpose: x goes to -y.
  const float s = std::sin(static_cast<float>(M_PI) / 4);
  // A quaternion holds the sine and cosine of half the angle, so pi/4 here stands for a turn of 90
  // degrees.
  const float c = std::cos(static_cast<float>(M_PI) / 4);
  AlignedVector<TransformPathFrame> frames;
  frames.resize(1);
  frames[0] = TransformPathFrame(Vec4f{0, 0, 0, 1}, Quatf{0, 0, s, c}, 0.0);
  TransformPath path;
  path.build(identityBase(), frames);
  expectVec(path.transformPoint(Vec4f{1, 0, 0, 1}, 0.0), 0, -1, 0, 1);
  // The inverse must undo the same transposed rotation, taking -y back to x.
  expectVec(path.inverseTransformPoint(Vec4f{0, -1, 0, 1}, 0.0), 1, 0, 0, 1);

  Matrix4f forward, inverse;
  path.getTransform(0.0, forward);
  path.getInverseTransform(0.0, inverse);
  EXPECT_TRUE(Matrix4f::isInverse(forward, inverse));
}

TEST(TransformPath, RotatingPathBoundsTheCubeOfTheRadius) {
  AlignedVector<TransformPathFrame> frames = framesAt({0, 1});
  frames[1].rotation = Quatf{0, 0, 0.7071f, 0.7071f};
  frames[1].translation = Vec4f{10, 0, 0, 1};
  TransformPath path;
  path.build(identityBase(), frames);
  // The tiny local box is ignored in favour of the cube of half-size 2.
  const AABB4f box = path.getWorldBoundingBox(AABB4f{Vec4f{0, 0, 0, 1}, Vec4f{0.1f, 0.1f, 0.1f, 1}}, 2.0f);
  // The cube spans -2 to 2 at the first frame and 8 to 12 in x at the second, so x runs from -2 to
  // 12 while y and z stay within 2. The local box alone would have ended near 10.1.
  EXPECT_NEAR(box.min.x, -2.0f, 1e-5f);
  EXPECT_NEAR(box.min.z, -2.0f, 1e-5f);
  EXPECT_NEAR(box.max.x, 12.0f, 1e-4f);
  EXPECT_NEAR(box.max.y, 2.0f, 1e-4f);
}

TEST(TransformPath, MaxScaleOfAStaticPath) {
  Matrix3f base;
  // Only the diagonal is set; the expected points rely on a default Matrix3f being zero elsewhere.
  base.elem(0, 0) = 2.0f;
  base.elem(1, 1) = 3.0f;
  base.elem(2, 2) = 1.0f;
  TransformPath path;
  path.build(base, framesAt({0.0}));
  // The largest of the scales 2, 3 and 1.
  EXPECT_EQ(path.getMaxScale(0.0), 3.0f);
  expectVec(path.transformPoint(Vec4f{1, 1, 1, 1}, 0.0), 2, 3, 1, 1);
  expectVec(path.inverseTransformPoint(Vec4f{2, 3, 1, 1}, 0.0), 1, 1, 1, 1);
}

TEST(TransformPath, NormalsOfAScaledBase) {
  Matrix3f base;
  base.elem(0, 0) = 2.0f;
  base.elem(1, 1) = 1.0f;
  base.elem(2, 2) = 1.0f;
  TransformPath fixed;
  fixed.build(base, framesAt({0.0}));
  // Normals go through the inverse transpose, and a static path clears w.
  expectVec(fixed.transformNormal(Vec4f{1, 0, 0, 7}, 0.0), 0.5f, 0, 0, 0);
  // The inverse direction uses the plain transpose, so x is multiplied by 2 where the forward
  // direction halves it.
  expectVec(fixed.inverseTransformNormal(Vec4f{1, 0, 0, 7}, 0.0), 2, 0, 0, 0);

  TransformPath moving;
  moving.build(base, framesAt({0, 1}));
  // With equal frames the base alone acts, so x is 0.5 as before, but a moving path passes the w
  // of 7 through.
  expectVec(moving.transformNormal(Vec4f{1, 0, 0, 7}, 0.5), 0.5f, 0, 0, 7);
  EXPECT_EQ(moving.getMaxScale(0.5), 2.0f);
}

TEST(TransformPath, FrameHelpers) {
  // The time plays no part in being the identity, but the translation's w does: it must be 1, and
  // the next line fails on 0.
  EXPECT_TRUE(TransformPathFrame(Vec4f{0, 0, 0, 1}, noRotation, 3.0).isIdentity());
  EXPECT_FALSE(TransformPathFrame(Vec4f{0, 0, 0, 0}, noRotation, 0.0).isIdentity());
  expectVec(TransformPath::clearW(Vec4f{1, 2, 3, 4}), 1, 2, 3, 0);
}

}  // namespace
