/*
 * Stores the camera's lens, motion and projection values, writes them as XML and answers visitor
 * passes. Motion keys take two routes: the bounds pass turns all of them into a float path and
 * measures what the aperture sweeps, while position and direction queries read only the first key,
 * in doubles. Both routes turn by the negated key angle, and they have to agree on that. The
 * thin-lens functions at the end rest on one equation, 1/focal = 1/focus + 1/sensor distance,
 * solved for different unknowns.
 */
#include "sdk/scene/SceneNodeCamera.h"

#include <cmath>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/TransformPath.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

// A value outside the three known kinds gives an empty text, so the camera_type element is still
// written, but without content.
const char* cameraTypeText(int32_t camera_type) {
  switch (camera_type) {
    case SceneNodeCamera::CAMERA_TYPE_THIN_LENS_PERSPECTIVE:
      return "thin-lens-perspective";
    case SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC:
      return "orthographic";
    case SceneNodeCamera::CAMERA_TYPE_SPHERICAL:
      return "spherical";
    default:
      return "";
  }
}

// The frame a motion key drives: the axis normalised in floats, the rotation quaternion of the key's angle
// (which the path applies as a turn by minus that angle) and the position.
TransformPathFrame frameOfKey(const KeyFrame& key) {
  const float ax = static_cast<float>(key.axis.x);
  const float ay = static_cast<float>(key.axis.y);
  const float az = static_cast<float>(key.axis.z);
  // Divides by the axis length, so the axis must not be zero, even for a key with angle 0.
  const float scale = 1.0f / std::sqrt(ax * ax + ay * ay + az * az);
  // A quaternion carries half the angle: a quarter turn about z has h = 0.785 and gives (0, 0,
  // 0.707, 0.707).
  const float h = static_cast<float>(key.angle) * 0.5f;
  const float s = std::sin(h);
  const Quatf rotation{ax * scale * s, ay * scale * s, az * scale * s, std::cos(h)};
  const Vec4f translation{static_cast<float>(key.pos.x), static_cast<float>(key.pos.y), static_cast<float>(key.pos.z),
                          1.0f};
  return TransformPathFrame(translation, rotation, key.time);
}

}  // namespace

// The shape is created here because cloning, writing and visiting all use aperture_shape without a
// null test.
SceneNodeCamera::SceneNodeCamera() : aperture_shape(new ApertureCircular()) { setName(String("Camera")); }

SceneNodeCamera::~SceneNodeCamera() = default;

Reference<SceneNode> SceneNodeCamera::clone() const {
  Reference<SceneNodeCamera> copy(new SceneNodeCamera());
  copyBaseFieldsTo(*copy);
  copy->aperture_radius = aperture_radius;
  copy->focus_distance = focus_distance;
  copy->sensor_width = sensor_width;
  copy->lens_sensor_dist = lens_sensor_dist;
  copy->exposure_duration = exposure_duration;
  copy->lens_shift_up_distance = lens_shift_up_distance;
  copy->lens_shift_right_distance = lens_shift_right_distance;
  copy->autofocus = autofocus;
  copy->obstacle_map_path = obstacle_map_path;
  // The shape is cloned rather than shared because the dependency update rewrites an image
  // aperture's path in place, which would otherwise change both cameras.
  copy->aperture_shape = aperture_shape->clone();
  copy->keyframes = keyframes;
  copy->up = up;
  copy->forwards = forwards;
  copy->camera_type = camera_type;
  return Reference<SceneNode>(copy);
}

void SceneNodeCamera::remapReferences(const UIDNodeMap&) {}

void SceneNodeCamera::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "camera");
  writeUIDAndName(stream, depth + 1);
  writeDoubleElement(stream, depth + 1, "aperture_radius", aperture_radius);
  writeDoubleElement(stream, depth + 1, "focus_distance", focus_distance);
  writeDoubleElement(stream, depth + 1, "sensor_width", sensor_width);
  writeDoubleElement(stream, depth + 1, "lens_sensor_dist", lens_sensor_dist);
  writeDoubleElement(stream, depth + 1, "exposure_duration", exposure_duration);
  writeDoubleElement(stream, depth + 1, "lens_shift_up_distance", lens_shift_up_distance);
  writeDoubleElement(stream, depth + 1, "lens_shift_right_distance", lens_shift_right_distance);
  // There is no "false" form: autofocus off is the element's absence.
  if (autofocus) writeEmptyElement(stream, depth + 1, "autofocus");
  if (!obstacle_map_path.empty()) {
    writeOpenTag(stream, depth + 1, "obstacle_map");
    writePathElement(stream, depth + 2, "path", obstacle_map_path, options);
    writeCloseTag(stream, depth + 1, "obstacle_map");
  }
  aperture_shape->writeXML(stream, depth + 1, options);
  for (const KeyFrame& key : keyframes) writeKeyframeElement(key, stream, depth + 1);
  writeVec3Element(stream, depth + 1, "up", up);
  writeVec3Element(stream, depth + 1, "forwards", forwards);
  // The number is written as its text form, the only place where camera_type is translated.
  writeStringElement(stream, depth + 1, "camera_type", String(cameraTypeText(camera_type)));
  writeCloseTag(stream, depth, "camera");
}

void SceneNodeCamera::doVisit(NodeVisitor& visitor) {
  switch (visitor.kind) {
    case VISIT_GATHER_DEPENDENCIES:
      if (!obstacle_map_path.empty()) visitor.dependencies.push_back(obstacle_map_path);
      // The type test is what makes the cast to ApertureImage valid; other shapes have no path to
      // report.
      if (aperture_shape->getType() == ApertureShape::TYPE_IMAGE)
        visitor.dependencies.push_back(static_cast<const ApertureImage&>(*aperture_shape).path);
      break;
    case VISIT_UPDATE_DEPENDENCIES:
      // Covers the same two paths as the gathering pass above. A path added to one case must be
      // added to the other, or it would be gathered and never remapped.
      if (!obstacle_map_path.empty()) obstacle_map_path = mapDependencyPath(visitor.pathMap, obstacle_map_path);
      if (aperture_shape->getType() == ApertureShape::TYPE_IMAGE) {
        auto& image = static_cast<ApertureImage&>(*aperture_shape);
        image.path = mapDependencyPath(visitor.pathMap, image.path);
      }
      break;
    case VISIT_COMPUTE_BOUNDS:
      growBounds(visitor);
      break;
    case VISIT_OFFSET_UIDS:
      setUID(offsetUID(getUID(), visitor.uidOffset));
      break;
    default:
      break;
  }
}

void SceneNodeCamera::growBounds(NodeVisitor& visitor) const {
  const float r = static_cast<float>(aperture_radius);
  // A cube around the origin with the aperture radius as half its side: the default radius 0.001
  // gives -0.001 to 0.001 on each axis. The keys then carry it to its places in the world.
  const AABB4f local{Vec4f{-r, -r, -r, 1.0f}, Vec4f{r, r, r, 1.0f}};

  AlignedVector<TransformPathFrame> frames;
  frames.resize(keyframes.size());
  for (uint64_t i = 0; i < keyframes.size(); ++i) frames[i] = frameOfKey(keyframes[i]);

  Matrix3f base;
  // The camera has no scale or shear of its own, so the path starts from the identity and only the
  // keys move the box.
  base.identity();
  TransformPath path;
  path.build(base, frames);
  const AABB4f box = path.getWorldBoundingBox(local, r);

  VisitorBounds& bounds = visitor.bounds;
  // Widens the visitor's box and never shrinks it, so bounds that other nodes have already added
  // are kept. A minimum of -2 in the visitor and -5 here becomes -5.
  bounds.min.x = box.min.x > bounds.min.x ? bounds.min.x : box.min.x;
  bounds.min.y = box.min.y > bounds.min.y ? bounds.min.y : box.min.y;
  bounds.min.z = box.min.z > bounds.min.z ? bounds.min.z : box.min.z;
  bounds.max.x = bounds.max.x > box.max.x ? bounds.max.x : box.max.x;
  bounds.max.y = bounds.max.y > box.max.y ? bounds.max.y : box.max.y;
  bounds.max.z = bounds.max.z > box.max.z ? bounds.max.z : box.max.z;
}

bool SceneNodeCamera::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeCamera::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeCamera::doIsEqual(const SceneNode& other) const {
  // The type test must come before the cast below, since isEqual does not compare the types of the
  // topmost pair.
  if (!SceneNode::doIsEqual(other) || other.getType() != NODE_TYPE_CAMERA) return false;
  const auto& b = static_cast<const SceneNodeCamera&>(other);
  // Values are compared exactly, without a tolerance, so two cameras whose numbers differ only by
  // rounding count as different.
  return aperture_radius == b.aperture_radius && focus_distance == b.focus_distance && sensor_width == b.sensor_width &&
         lens_sensor_dist == b.lens_sensor_dist && exposure_duration == b.exposure_duration &&
         lens_shift_up_distance == b.lens_shift_up_distance &&
         lens_shift_right_distance == b.lens_shift_right_distance && autofocus == b.autofocus &&
         obstacle_map_path == b.obstacle_map_path && up == b.up && forwards == b.forwards;
}

void SceneNodeCamera::setPosition(const Vec3d& pos) {
  if (!keyframes.empty()) {
    // Only the first key moves; later keys keep their positions, so for a camera in motion this
    // changes where the path starts rather than shifting all of it.
    keyframes[0].pos = pos;
    return;
  }
  // Storage that does not exist yet is requested for one key, the number a still camera needs.
  if (keyframes.capacity() == 0) keyframes.reserve(1);
  KeyFrame key;
  key.pos = pos;
  keyframes.push_back(key);
}

Vec3d SceneNodeCamera::getPosition() const { return keyframes.empty() ? Vec3d{} : keyframes[0].pos; }

void SceneNodeCamera::getPositionAndDirections(Vec3d& pos_out, Vec3d& forwards_out, Vec3d& up_out) const {
  if (keyframes.empty()) {
    pos_out = Vec3d{};
    forwards_out = forwards;
    up_out = up;
    return;
  }
  const KeyFrame& key = keyframes[0];
  pos_out = key.pos;
  const double ax = key.axis.x, ay = key.axis.y, az = key.axis.z;
  // The angle is negated to match the way the path applies a key's rotation; with the plain angle
  // the directions would turn the opposite way from the bounds.
  const double theta = -key.angle;
  const double c = std::cos(theta), s = std::sin(theta), t = 1.0 - c;
  // Rotation matrix from axis and angle. The axis is used as stored, so it must have length 1. A
  // key angle of 90 degrees about z gives c = 0, s = -1, t = 1 and turns forwards (0, 1, 0) into
  // (1, 0, 0).
  const double m[3][3] = {
      {t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay},
      {t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax},
      {t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c},
  };
  auto rotate = [&m](const Vec3d& v) {
    return Vec3d{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                 m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  };
  forwards_out = rotate(forwards);
  up_out = rotate(up);
}

// Both distances must be non-zero. The defaults, 20 and 0.036, give about 0.03594, slightly less
// than the sensor distance.
double SceneNodeCamera::getFocalLength() const { return 1.0 / (1.0 / focus_distance + 1.0 / lens_sensor_dist); }

// Focal length over aperture diameter: 0.05 with a radius of 0.0125 gives 2.
double SceneNodeCamera::getFNumber() const { return getFocalLength() / (2.0 * aperture_radius); }

double SceneNodeCamera::lensSensorDistFromFocalLength(double focal_length, double focus_distance) {
  // Inverse of focalLengthFromDistances for a fixed focus distance: focal length 0.05 focused at
  // 10 gives 1 / (20 - 0.1), about 0.05025. The focus distance must exceed the focal length, as
  // the result is infinite when they are equal and negative below that.
  return 1.0 / (1.0 / focal_length + (-1.0) / focus_distance);
}

double SceneNodeCamera::focalLengthFromDistances(double focus_distance, double lens_sensor_dist) {
  return 1.0 / (1.0 / lens_sensor_dist + 1.0 / focus_distance);
}

double SceneNodeCamera::apertureRadiusFromFNumber(double f_number, double focal_length) {
  // Inverse of getFNumber, returning a radius and hence dividing by twice the f-number: 0.05 at 2
  // gives 0.0125.
  return focal_length / (f_number + f_number);
}

double SceneNodeCamera::lensSensorDistFromFOV(double fov, double sensor_width) {
  // Half the sensor and the distance form a right triangle with half the angle, so fov must lie
  // between 0 and pi. A sensor of 0.036 and an fov of 0.9273 give 0.036.
  return sensor_width / (2.0 * std::tan(fov * 0.5));
}

double SceneNodeCamera::fovFromLensSensorDist(double lens_sensor_dist, double sensor_width) {
  // Undoes lensSensorDistFromFOV: distance and sensor width both 0.036 give 2 * atan(0.5), about
  // 0.9273 radians or 53 degrees.
  return 2.0 * std::atan(sensor_width / (2.0 * lens_sensor_dist));
}

}  // namespace Zorvan
