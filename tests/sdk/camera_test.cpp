// SceneNodeCamera and the aperture shapes: the camera element, the thin-lens helpers, the first key's position
// and directions, cloning, equality and the visitor passes.
#include "sdk/scene/SceneNodeCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/TransformPath.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/streams/BufferOStream.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

// Pins down a camera node from outside: text it writes, lens arithmetic, first key, copying,
// comparing and visitor passes. Each test builds its own cameras, so no state passes between
// tests. Written output is compared whole, which makes element order, tabs and number formatting
// part of the contract. Visitor tests hand a NodeVisitor to doVisit and then read the results from
// the visitor or the camera. The text below is the output of an untouched camera, shared by the
// tests that need it.
const std::string defaultCamera =
    "<camera>\n"
    "\t<uid>4294967295</uid>\n"
    "\t<name>Camera</name>\n"
    "\t<aperture_radius>0.001</aperture_radius>\n"
    "\t<focus_distance>20</focus_distance>\n"
    "\t<sensor_width>0.036</sensor_width>\n"
    "\t<lens_sensor_dist>0.036</lens_sensor_dist>\n"
    "\t<exposure_duration>0.333</exposure_duration>\n"
    "\t<lens_shift_up_distance>0</lens_shift_up_distance>\n"
    "\t<lens_shift_right_distance>0</lens_shift_right_distance>\n"
    "\t<autofocus/>\n"
    "\t<aperture_shape>\n"
    "\t\t<circular/>\n"
    "\t</aperture_shape>\n"
    "\t<up>0 0 1</up>\n"
    "\t<forwards>0 1 0</forwards>\n"
    "\t<camera_type>thin-lens-perspective</camera_type>\n"
    "</camera>\n";

// The uid in the expected text, 4294967295, is how SceneNode::NO_UID prints, since this camera was
// given no uid. A camera without keys writes no keyframe element at all, while up and forwards are
// still written.
TEST(CameraElement, DefaultCamera) {
  const SceneNodeCamera camera;
  EXPECT_EQ(camera.getType(), NODE_TYPE_CAMERA);
  EXPECT_EQ(camera.getName(), "Camera");
  EXPECT_EQ(testsupport::nodeXml(camera, 0), defaultCamera);
}

TEST(CameraElement, EveryOptionalPart) {
  SceneNodeCamera camera;
  camera.setUID(7);
  // The autofocus element is a bare flag: it is written when the value is true and left out when
  // it is false, as the expected text below shows.
  camera.autofocus = false;
  camera.obstacle_map_path = String("maps/dust.png");
  camera.aperture_shape = new ApertureGenerated(6, 0.1, 0.3, 0.5);
  KeyFrame key;
  key.pos = Vec3d{1, 2, 3};
  key.time = 0.5;
  // The axis is left at its default, which the expected text shows as 0 0 1, so the angle alone
  // describes a turn about z.
  key.angle = 0.25;
  camera.keyframes.push_back(key);
  camera.camera_type = SceneNodeCamera::CAMERA_TYPE_SPHERICAL;

  // Absolute output joins the scene directory and the stored relative path: /scenes and
  // maps/dust.png give /scenes/maps/dust.png. The stored path itself is relative.
  WriteOptions absolute;
  absolute.sceneDirectory = String("/scenes");
  absolute.absolutePaths = true;
  // Depth 1 puts one more tab before each line than the depth 0 text of the default camera.
  EXPECT_EQ(testsupport::nodeXml(camera, 1, absolute),
            "\t<camera>\n"
            "\t\t<uid>7</uid>\n"
            "\t\t<name>Camera</name>\n"
            "\t\t<aperture_radius>0.001</aperture_radius>\n"
            "\t\t<focus_distance>20</focus_distance>\n"
            "\t\t<sensor_width>0.036</sensor_width>\n"
            "\t\t<lens_sensor_dist>0.036</lens_sensor_dist>\n"
            "\t\t<exposure_duration>0.333</exposure_duration>\n"
            "\t\t<lens_shift_up_distance>0</lens_shift_up_distance>\n"
            "\t\t<lens_shift_right_distance>0</lens_shift_right_distance>\n"
            "\t\t<obstacle_map>\n"
            "\t\t\t<path>/scenes/maps/dust.png</path>\n"
            "\t\t</obstacle_map>\n"
            "\t\t<aperture_shape>\n"
            "\t\t\t<generated>\n"
            "\t\t\t\t<num_blades>6</num_blades>\n"
            "\t\t\t\t<blade_offset>0.1</blade_offset>\n"
            "\t\t\t\t<blade_curvature_radius>0.3</blade_curvature_radius>\n"
            "\t\t\t\t<start_angle>0.5</start_angle>\n"
            "\t\t\t</generated>\n"
            "\t\t</aperture_shape>\n"
            "\t\t<keyframe>\n"
            "\t\t\t<time>0.5</time>\n"
            "\t\t\t<pos>1 2 3</pos>\n"
            "\t\t\t<rotation_quaternion>\n"
            "\t\t\t\t<axis>0 0 1</axis>\n"
            "\t\t\t\t<angle>0.25</angle>\n"
            "\t\t\t</rotation_quaternion>\n"
            "\t\t</keyframe>\n"
            "\t\t<up>0 0 1</up>\n"
            "\t\t<forwards>0 1 0</forwards>\n"
            "\t\t<camera_type>spherical</camera_type>\n"
            "\t</camera>\n");
}

// The type is a plain integer, so a number without a text can be stored. Writing 3 does not throw;
// it yields an empty camera_type element.
TEST(CameraElement, CameraTypeTexts) {
  const std::pair<int32_t, std::string> cases[] = {
      {0, "<camera_type>thin-lens-perspective</camera_type>"},
      {1, "<camera_type>orthographic</camera_type>"},
      {2, "<camera_type>spherical</camera_type>"},
      {3, "<camera_type></camera_type>"},
  };
  for (const auto& [type, line] : cases) {
    SceneNodeCamera camera;
    camera.camera_type = type;
    // The leading tab and trailing newline make the match cover a whole line at child depth; the
    // type is streamed so a failure shows which case broke.
    EXPECT_NE(testsupport::nodeXml(camera, 0).find("\t" + line + "\n"), std::string::npos) << type;
  }
}

// The shape writes its own aperture_shape wrapper, so it can be written without a camera. With
// default options the path comes out as stored, with no directory in front.
TEST(CameraElement, ImageAperture) {
  const ApertureImage image(String("bokeh.png"));
  EXPECT_EQ(testsupport::nodeXml(SceneNodeCamera(), 0).find("image"), std::string::npos);
  BufferOStream stream;
  image.writeXML(stream, 1, WriteOptions());
  EXPECT_EQ(stream.buffer().toStdString(),
            "\t<aperture_shape>\n"
            "\t\t<image>\n"
            "\t\t\t<path>bokeh.png</path>\n"
            "\t\t</image>\n"
            "\t</aperture_shape>\n");
}

// Focal length follows the thin lens equation: 1 / (1/20 + 1/0.036) = 0.72 / 20.036, about
// 0.0359353. The f-number divides that by the aperture diameter: 0.0359353 / 0.002, about 17.9677.
TEST(CameraLens, ThinLensValues) {
  const SceneNodeCamera camera;
  EXPECT_NEAR(camera.getFocalLength(), 0.0359353, 1e-7);
  EXPECT_NEAR(camera.getFNumber(), 17.9677, 1e-4);

  // The sensor distance is f * d / (d - f). With f = 0.05 and d = 20 the product is 1, which is
  // why the numerator here is just 1.0.
  EXPECT_NEAR(SceneNodeCamera::lensSensorDistFromFocalLength(0.05, 20.0), 1.0 / (20.0 - 0.05), 1e-12);
  EXPECT_DOUBLE_EQ(SceneNodeCamera::focalLengthFromDistances(20.0, 0.036), camera.getFocalLength());
  // Radius is focal length over twice the f-number: 0.05 / (2 * 2.0) = 0.0125.
  EXPECT_DOUBLE_EQ(SceneNodeCamera::apertureRadiusFromFNumber(2.0, 0.05), 0.0125);
  // The angle is in radians and spans the full sensor width: half the width over the distance is
  // 0.018 / 0.036 = 0.5. The next check feeds the angle back to show that the two helpers are
  // inverses.
  const double fov = SceneNodeCamera::fovFromLensSensorDist(0.036, 0.036);
  EXPECT_NEAR(fov, 2.0 * std::atan(0.5), 1e-12);
  EXPECT_NEAR(SceneNodeCamera::lensSensorDistFromFOV(fov, 0.036), 0.036, 1e-12);
}

// Without keys the position reads as the origin. The first setPosition creates one key at time 0
// with no rotation; later calls overwrite the position of key 0 and leave the other keys alone.
TEST(CameraKeys, SetPositionMakesOrMovesTheFirstKey) {
  SceneNodeCamera camera;
  EXPECT_EQ(camera.getPosition(), (Vec3d{0, 0, 0}));
  camera.setPosition(Vec3d{1, 2, 3});
  ASSERT_EQ(camera.keyframes.size(), 1u);
  // The exact capacity is checked too, so making the first key must not reserve room for more.
  EXPECT_EQ(camera.keyframes.capacity(), 1u);
  EXPECT_EQ(camera.keyframes[0].time, 0.0);
  EXPECT_EQ(camera.keyframes[0].axis, (Vec3d{0, 0, 1}));
  EXPECT_EQ(camera.keyframes[0].angle, 0.0);

  KeyFrame later;
  later.time = 1.0;
  later.angle = 2.0;
  camera.keyframes.push_back(later);
  camera.keyframes.push_back(later);
  camera.setPosition(Vec3d{4, 5, 6});
  EXPECT_EQ(camera.keyframes.size(), 3u);
  EXPECT_EQ(camera.getPosition(), (Vec3d{4, 5, 6}));
  EXPECT_EQ(camera.keyframes[1].pos, (Vec3d{0, 0, 0}));
  EXPECT_EQ(camera.keyframes[1].angle, 2.0);
}

// A positive key angle turns the directions clockwise seen from +z: at a quarter turn forwards
// goes from (0, 1, 0) to (1, 0, 0), where the opposite sign would give (-1, 0, 0). Up lies on the
// axis and stays put.
TEST(CameraKeys, DirectionsTurnByTheNegatedAngle) {
  SceneNodeCamera camera;
  Vec3d pos, forwards, up;
  camera.getPositionAndDirections(pos, forwards, up);
  EXPECT_EQ(forwards, (Vec3d{0, 1, 0}));

  camera.setPosition(Vec3d{1, 2, 3});
  camera.keyframes[0].angle = M_PI / 2;
  camera.getPositionAndDirections(pos, forwards, up);
  EXPECT_EQ(pos, (Vec3d{1, 2, 3}));
  EXPECT_NEAR(forwards.x, 1.0, 1e-12);
  EXPECT_NEAR(forwards.y, 0.0, 1e-12);
  EXPECT_NEAR(forwards.z, 0.0, 1e-12);
  EXPECT_NEAR(up.z, 1.0, 1e-12);
  EXPECT_NEAR(up.x, 0.0, 1e-12);
}

// Comparing the written text of both cameras covers the lens values and the shape's contents in
// one go. The pointer check and the change to 9 blades then prove that the shape was copied, not
// shared.
TEST(CameraClone, CopyHasItsOwnApertureShape) {
  SceneNodeCamera camera;
  camera.setUID(4);
  camera.setFlags(1);
  camera.focus_distance = 3.5;
  camera.camera_type = SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC;
  camera.setPosition(Vec3d{1, 1, 1});
  camera.aperture_shape = new ApertureGenerated(5, 0.2, 0.4, 0.1);

  const Reference<SceneNode> copy = camera.clone();
  auto& clone = static_cast<SceneNodeCamera&>(*copy);
  EXPECT_EQ(clone.getUID(), 4u);
  EXPECT_EQ(clone.getFlags(), 1);
  EXPECT_EQ(clone.camera_type, SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC);
  EXPECT_EQ(clone.keyframes.size(), 1u);
  EXPECT_EQ(testsupport::nodeXml(clone, 0), testsupport::nodeXml(camera, 0));
  ASSERT_NE(clone.aperture_shape.get(), camera.aperture_shape.get());

  static_cast<ApertureGenerated&>(*clone.aperture_shape).num_blades = 9;
  EXPECT_EQ(static_cast<ApertureGenerated&>(*camera.aperture_shape).num_blades, 5);
}

// The first comparison holds although keys, shape and type all differ, so the later false result
// for b comes from the obstacle map path alone. The name does take part.
TEST(CameraEquality, ComparesLensValuesButNotKeysShapeOrType) {
  SceneNodeCamera a, b;
  b.setPosition(Vec3d{1, 0, 0});
  b.aperture_shape = new ApertureImage(String("x.png"));
  b.camera_type = 2;
  EXPECT_TRUE(a.doIsEqual(b));

  b.obstacle_map_path = String("o.png");
  EXPECT_FALSE(a.doIsEqual(b));

  SceneNodeCamera c;
  c.up = Vec3d{0, 1, 0};
  EXPECT_FALSE(a.doIsEqual(c));

  SceneNodeCamera renamed;
  renamed.setName(String("Other"));
  EXPECT_FALSE(a.doIsEqual(renamed));

  // NaN compares unequal to everything, itself included, so a camera holding one is not even equal
  // to itself.
  SceneNodeCamera withNaN;
  withNaN.exposure_duration = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(withNaN.doIsEqual(withNaN));
}

TEST(CameraPasses, BoundsCoverTheApertureAlongTheKeys) {
  SceneNodeCamera camera;
  camera.aperture_radius = 0.5;
  camera.setPosition(Vec3d{1, 2, 3});
  NodeVisitor visitor(VISIT_COMPUTE_BOUNDS);
  camera.doVisit(visitor);
  EXPECT_FLOAT_EQ(visitor.bounds.min.x, 0.5f);
  EXPECT_FLOAT_EQ(visitor.bounds.min.z, 2.5f);
  EXPECT_FLOAT_EQ(visitor.bounds.max.y, 2.5f);
  EXPECT_FLOAT_EQ(visitor.bounds.max.z, 3.5f);

  // A second, moving camera only grows what is there.
  SceneNodeCamera moving;
  moving.aperture_radius = 0.5;
  moving.setPosition(Vec3d{-4, 2, 3});
  KeyFrame last;
  last.pos = Vec3d{0, 2, 3};
  last.time = 1.0;
  last.angle = 1.0;
  moving.keyframes.push_back(last);
  moving.doVisit(visitor);
  EXPECT_FLOAT_EQ(visitor.bounds.min.x, -4.5f);
  EXPECT_FLOAT_EQ(visitor.bounds.max.x, 1.5f);  // the first camera's box still reaches furthest
  // At the last key the cube around the aperture is turned by one radian about z.
  EXPECT_NEAR(visitor.bounds.min.y, 2.0 - 0.5 * (std::cos(1.0) + std::sin(1.0)), 1e-5);
}

// With no key there is no position to bound, so the pass throws before touching the box. Its
// minimum is still +infinity, the starting value of an empty box.
TEST(CameraPasses, BoundsNeedAKey) {
  SceneNodeCamera camera;
  NodeVisitor visitor(VISIT_COMPUTE_BOUNDS);
  try {
    camera.doVisit(visitor);
    FAIL() << "nothing thrown";
  } catch (const TransformPathExcep& e) {
    EXPECT_EQ(e.what(), "Must be at least one frame.");
  }
  EXPECT_EQ(visitor.bounds.min.x, std::numeric_limits<float>::infinity());
}

// Order matters beyond the list: updating replaces the obstacle path first, and a missing entry
// for the aperture then throws without undoing that. A repeated pass therefore looks up the new
// path, so the map needs an entry for it.
TEST(CameraPasses, DependenciesObstacleMapFirst) {
  SceneNodeCamera camera;
  camera.obstacle_map_path = String("obstacle.png");
  camera.aperture_shape = new ApertureImage(String("aperture.png"));

  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  camera.doVisit(gather);
  ASSERT_EQ(gather.dependencies.size(), 2u);
  EXPECT_EQ(gather.dependencies[0], "obstacle.png");
  EXPECT_EQ(gather.dependencies[1], "aperture.png");

  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  update.pathMap.set(String("obstacle.png"), String("/new/obstacle.png"));
  try {
    camera.doVisit(update);
    FAIL() << "nothing thrown";
  } catch (const ZorvanException& e) {
    EXPECT_EQ(e.message, "While updating dependencies: Missing mapping for old path 'aperture.png'.");
  }
  EXPECT_EQ(camera.obstacle_map_path, "/new/obstacle.png");

  // The pass runs again over the already replaced obstacle path.
  update.pathMap.set(String("/new/obstacle.png"), String("/newer/obstacle.png"));
  update.pathMap.set(String("aperture.png"), String("/new/aperture.png"));
  camera.doVisit(update);
  EXPECT_EQ(camera.obstacle_map_path, "/newer/obstacle.png");
  EXPECT_EQ(static_cast<ApertureImage&>(*camera.aperture_shape).path, "/new/aperture.png");
}

// The unset marker must be skipped: adding 10 to 4294967295 in 32 bits would wrap to 9 and look
// like a real uid.
TEST(CameraPasses, OffsetUIDsKeepsNoUID) {
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 10;
  SceneNodeCamera camera;
  camera.doVisit(offset);
  EXPECT_EQ(camera.getUID(), SceneNode::NO_UID);
  camera.setUID(5);
  camera.doVisit(offset);
  EXPECT_EQ(camera.getUID(), 15u);
}

}  // namespace
}  // namespace Zorvan
