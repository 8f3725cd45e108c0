// Pictures of small scenes, checked by value: where things land, how big they are, what the lights do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/preview/PreviewRenderer.h"
#include "platform/preview/PreviewSceneBuilder.h"
#include "sdk/material/ExitPortalMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeSectionPlane.h"
#include "sdk/scene/SceneNodeSphere.h"
#include "tests/support/SmallScenes.h"

namespace {

using Preview::Vec3;
using testsupport::addCube;
using testsupport::addDiffuseMaterial;
using testsupport::addSquare;
using testsupport::sceneWithCamera;

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
const Vec3d kRed{0.8, 0.0, 0.0};
const Vec3d kGreen{0.0, 0.8, 0.0};
const Vec3d kGrey{0.5, 0.5, 0.5};

// A camera at the origin looking along +y, up +z.
Reference<Zorvan::SceneNodeRoot> lookingAlongY(double fovDegrees = 60.0) {
  return sceneWithCamera({0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, fovDegrees, kWidth, kHeight);
}

class Picture {
 public:
  explicit Picture(const Zorvan::SceneNodeRoot& root) {
    uint32_t width = 0, height = 0;
    Preview::pictureSizeOf(root, width, height);
    const Preview::PreviewRenderer renderer(Preview::buildPreviewScene(root, width, height));
    width_ = width;
    height_ = height;
    rgb_ = renderer.renderPicture(1);
  }
  Vec3 at(uint32_t x, uint32_t y) const {
    const float* p = rgb_.data() + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }
  bool isRed(uint32_t x, uint32_t y) const {
    const Vec3 c = at(x, y);
    return c.x > 0.1f && c.x > 4.0f * c.y && c.x > 4.0f * c.z;
  }
  // The red pixels' count and the mean of their centres (x right, y down, in pixels).
  void redArea(uint32_t& count, float& meanX, float& meanY) const {
    count = 0;
    double sx = 0.0, sy = 0.0;
    for (uint32_t y = 0; y < height_; ++y)
      for (uint32_t x = 0; x < width_; ++x)
        if (isRed(x, y)) {
          ++count;
          sx += x + 0.5;
          sy += y + 0.5;
        }
    meanX = count ? static_cast<float>(sx / count) : 0.0f;
    meanY = count ? static_cast<float>(sy / count) : 0.0f;
  }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  const std::vector<float>& rgb() const { return rgb_; }

 private:
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  std::vector<float> rgb_;
};

TEST(PreviewPicture, RedCubeStraightAheadFillsTheCentreAndLeavesTheCornersTheBackground) {
  Reference<Zorvan::SceneNodeRoot> root = lookingAlongY();
  const Picture empty(*root);
  addCube(*root, {0.0, 5.0, 0.0}, 2.0, addDiffuseMaterial(*root, kRed));
  const Picture picture(*root);

  ASSERT_EQ(picture.width(), 64u);
  ASSERT_EQ(picture.height(), 48u);
  // The cube spans atan(1 / 4) of the 30 degrees on each side of the centre: about 13 of 32 columns.
  for (uint32_t y = 14; y < 34; ++y)
    for (uint32_t x = 22; x < 42; ++x) EXPECT_TRUE(picture.isRed(x, y)) << x << "," << y;
  for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{63u, 0u}, std::pair{0u, 47u}, std::pair{63u, 47u}}) {
    EXPECT_EQ(picture.at(x, y), empty.at(x, y)) << x << "," << y;
    EXPECT_FALSE(picture.isRed(x, y));
  }
}

// Where a cube two units off the line of sight lands, for cameras turned several ways (renderer space, z up).
TEST(PreviewPicture, CubesLandWhereTheCameraSeesThem) {
  struct Case {
    const char* name;
    Vec3d forwards, up, cube;
    int right;  // -1 left of the centre, 0 on it, 1 right of it
    int above;  // -1 below, 0 on it, 1 above
  };
  const Case cases[] = {
      {"ahead", {0, 1, 0}, {0, 0, 1}, {0, 8, 0}, 0, 0},
      {"to the right (+x)", {0, 1, 0}, {0, 0, 1}, {3, 8, 0}, 1, 0},
      {"to the left (-x)", {0, 1, 0}, {0, 0, 1}, {-3, 8, 0}, -1, 0},
      {"above (+z)", {0, 1, 0}, {0, 0, 1}, {0, 8, 2}, 0, 1},
      {"below (-z)", {0, 1, 0}, {0, 0, 1}, {0, 8, -2}, 0, -1},
      // Looking along +x with z up, the right is -y.
      {"turned to +x, cube at -y", {1, 0, 0}, {0, 0, 1}, {8, -3, 0}, 1, 0},
      // Looking down (-z) with +y at the top of the picture.
      {"looking down, cube at +y", {0, 0, -1}, {0, 1, 0}, {0, 2, -8}, 0, 1},
      // Up along -z turns the picture upside down.
      {"upside down, cube at +z", {0, 1, 0}, {0, 0, -1}, {0, 8, 2}, 0, -1},
  };
  for (const Case& c : cases) {
    Reference<Zorvan::SceneNodeRoot> root = sceneWithCamera({0.0, 0.0, 0.0}, c.forwards, c.up, 60.0, kWidth, kHeight);
    addCube(*root, c.cube, 1.0, addDiffuseMaterial(*root, kRed));
    uint32_t count = 0;
    float x = 0.0f, y = 0.0f;
    Picture(*root).redArea(count, x, y);
    ASSERT_GT(count, 0u) << c.name;
    auto side = [](float offset) { return offset > 4.0f ? 1 : offset < -4.0f ? -1 : 0; };
    EXPECT_EQ(side(x - kWidth / 2.0f), c.right) << c.name;
    EXPECT_EQ(side(kHeight / 2.0f - y), c.above) << c.name;
  }
}

TEST(PreviewPicture, LensShiftMovesTheViewAndNotTheCamera) {
  // Shifting the lens right shows more of the right: a cube ahead moves left in the picture, by the shift over
  // the lens-sensor distance in units of the half width (here half of it: 8 of 32 columns).
  Reference<Zorvan::SceneNodeRoot> root = lookingAlongY(90.0);
  Zorvan::SceneNodeCamera& camera = testsupport::cameraOf(*root);
  camera.lens_shift_right_distance = 0.25 * camera.lens_sensor_dist;
  addCube(*root, {0.0, 8.0, 0.0}, 1.0, addDiffuseMaterial(*root, kRed));
  uint32_t count = 0;
  float x = 0.0f, y = 0.0f;
  Picture(*root).redArea(count, x, y);
  ASSERT_GT(count, 0u);
  EXPECT_NEAR(x, 32.0f - 8.0f, 0.75f);
  EXPECT_NEAR(y, 24.0f, 0.75f);
}

TEST(PreviewPicture, AWiderFieldOfViewMakesTheCubeSmaller) {
  uint32_t previous = UINT32_MAX;
  for (double fov : {30.0, 50.0, 80.0}) {
    Reference<Zorvan::SceneNodeRoot> root = lookingAlongY(fov);
    addCube(*root, {0.0, 10.0, 0.0}, 2.0, addDiffuseMaterial(*root, kRed));
    uint32_t count = 0;
    float x = 0.0f, y = 0.0f;
    Picture(*root).redArea(count, x, y);
    EXPECT_LT(count, previous) << fov;
    EXPECT_GT(count, 0u) << fov;
    previous = count;
  }
}

// A grey wall ahead, and a small emitting square near its left half, in front of it.
Reference<Zorvan::SceneNodeRoot> wallWithEmitter(const Vec3d& emitterFacing) {
  Reference<Zorvan::SceneNodeRoot> root = lookingAlongY();
  addSquare(*root, {0.0, 10.0, 0.0}, 12.0, {0.0, -1.0, 0.0}, addDiffuseMaterial(*root, kGrey));
  addSquare(*root, {-3.0, 9.0, 0.0}, 0.5, emitterFacing, addDiffuseMaterial(*root, {0, 0, 0}, {1.0, 1.0, 1.0}));
  return root;
}

TEST(PreviewPicture, AnEmitterLightsWhatFacesItAndNothingBehindIt) {
  const Picture unlit(*[] {
    Reference<Zorvan::SceneNodeRoot> root = lookingAlongY();
    addSquare(*root, {0.0, 10.0, 0.0}, 12.0, {0.0, -1.0, 0.0}, addDiffuseMaterial(*root, kGrey));
    return root;
  }());
  const Picture facingTheWall(*wallWithEmitter({0.0, 1.0, 0.0}));
  const Picture facingAway(*wallWithEmitter({0.0, -1.0, 0.0}));

  // Wall pixels beside the emitter on the left and far off on the right, on the middle row.
  const uint32_t near = 14, far = 56, row = 30;
  EXPECT_GT(facingTheWall.at(near, row).x, unlit.at(near, row).x + 0.1f);
  EXPECT_GT(facingTheWall.at(near, row).x, facingTheWall.at(far, row).x);
  EXPECT_EQ(facingAway.at(near, row), unlit.at(near, row));
  EXPECT_EQ(facingAway.at(far, row), unlit.at(far, row));
}

TEST(PreviewPicture, TheSunLightsWhatFacesItAndThingsInItsWayShadeIt) {
  // A camera 10 above a grey floor looking down (+x to the right), the sun up and towards +x, a cube hovering
  // at height 2 whose shadow falls 2 further towards -x, at x = -3: column 15 of the picture.
  Reference<Zorvan::SceneNodeRoot> root =
      sceneWithCamera({0.0, 0.0, 10.0}, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, 60.0, kWidth, kHeight);
  addSquare(*root, {0.0, 0.0, 0.0}, 20.0, {0.0, 0.0, 1.0}, addDiffuseMaterial(*root, kGrey));
  addCube(*root, {-1.0, 0.0, 2.0}, 1.0, addDiffuseMaterial(*root, kGreen));
  const Picture unlit(*root);
  Reference<Zorvan::SceneNodeBackgroundSettings> background(new Zorvan::SceneNodeBackgroundSettings());
  Reference<Zorvan::SunSkyMaterial> sun(new Zorvan::SunSkyMaterial());
  sun->sundir = {1.0, 0.0, 1.0};
  sun->enable_sky = false;
  background->background_material = sun;
  root->addChild(background);
  const Picture sunlit(*root);

  const uint32_t inShadow = 15, inSun = 48, row = 24;
  EXPECT_GT(sunlit.at(inSun, row).x, unlit.at(inSun, row).x + 0.2f);
  EXPECT_EQ(sunlit.at(inShadow, row), unlit.at(inShadow, row));
}

TEST(PreviewPicture, SectionPlanesCutGeometryAndOpeningsAreSeenThrough) {
  struct Case {
    const char* name;
    bool sectionPlane;
    bool portal;
    bool redInFront;
  };
  for (const Case& c :
       {Case{"plain", false, false, true}, Case{"cut", true, false, false}, Case{"portal", false, true, false}}) {
    Reference<Zorvan::SceneNodeRoot> root = lookingAlongY();
    addCube(*root, {0.0, 10.0, 0.0}, 4.0, addDiffuseMaterial(*root, kGreen));
    Reference<Zorvan::SceneNodeMaterial> front = addDiffuseMaterial(*root, kRed);
    if (c.portal) front->material = Reference<Zorvan::Material>(new Zorvan::ExitPortalMaterial());
    addSquare(*root, {0.0, 5.0, 0.0}, 4.0, {0.0, -1.0, 0.0}, front);
    if (c.sectionPlane) {
      // Keeps what lies beyond y = 6.
      Reference<Zorvan::SceneNodeSectionPlane> plane(new Zorvan::SceneNodeSectionPlane());
      plane->point = {0.0, 6.0, 0.0};
      plane->normal = {0.0, 1.0, 0.0};
      root->addChild(plane);
    }
    const Picture picture(*root);
    EXPECT_EQ(picture.isRed(32, 24), c.redInFront) << c.name;
    const Vec3 centre = picture.at(32, 24);
    if (!c.redInFront) {
      EXPECT_GT(centre.y, 4.0f * centre.x) << c.name;
    }
  }
}

TEST(PreviewPicture, AnEmittingSphereShowsItsColour) {
  Reference<Zorvan::SceneNodeRoot> root = lookingAlongY();
  Reference<Zorvan::SceneNodeSphere> sphere(new Zorvan::SceneNodeSphere());
  sphere->radius = 1.0;
  Zorvan::KeyFrame key;
  key.pos = {0.0, 6.0, 0.0};
  sphere->keyframes.push_back(key);
  sphere->setMaterial(addDiffuseMaterial(*root, kGrey, {2.0, 1.0, 0.5}));
  root->addChild(sphere);
  // Its brightest channel at full strength: (1, 0.5, 0.25) shown with gamma 2.2.
  const Vec3 centre = Picture(*root).at(32, 24);
  EXPECT_FLOAT_EQ(centre.x, 1.0f);
  EXPECT_NEAR(centre.y, 0.7297f, 1e-4f);
  EXPECT_NEAR(centre.z, 0.5325f, 1e-4f);
}

TEST(PreviewPicture, ThePictureIsTheSameWithAnyNumberOfThreads) {
  Reference<Zorvan::SceneNodeRoot> root = lookingAlongY();
  addCube(*root, {0.5, 6.0, 0.3}, 2.0, addDiffuseMaterial(*root, kRed));
  addSquare(*root, {-2.0, 5.0, 0.0}, 1.0, {0.0, -1.0, 0.0}, addDiffuseMaterial(*root, kGrey, {1.0, 0.9, 0.8}));
  const Preview::PreviewRenderer renderer(Preview::buildPreviewScene(*root, kWidth, kHeight));
  const std::vector<float> one = renderer.renderPicture(4, 1);
  EXPECT_EQ(renderer.renderPicture(4, 3), one);
  EXPECT_EQ(renderer.renderPicture(4, 1), one);
}

}  // namespace
