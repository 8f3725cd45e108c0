// The one camera of a scene: thin-lens geometry, exposure, lens shift, autofocus, an optional obstacle map, the
// aperture's shape, motion keys, orientation and projection kind. The export fills the public fields directly;
// code that changes the camera of a running render refills them in place, then marks the node updated and sets
// its flags to 1. Also carries the thin-lens conversions between focal length, distances, f-number and field of
// view.
#pragma once

#include <cstdint>

#include "sdk/scene/ApertureShape.h"
#include "sdk/scene/KeyFrame.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneNodeCamera : public SceneNode {
 public:
  enum CameraType : int32_t {
    CAMERA_TYPE_THIN_LENS_PERSPECTIVE = 0,
    CAMERA_TYPE_ORTHOGRAPHIC = 1,
    CAMERA_TYPE_SPHERICAL = 2,
  };

  SceneNodeCamera();
  ~SceneNodeCamera() override;

  int32_t getType() const override { return NODE_TYPE_CAMERA; }
  // A copy with its own aperture shape.
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Gathers and remaps the obstacle map and image aperture paths, grows the bounds by the region the aperture
  // sweeps (TransformPathExcep when the keys do not form a path), offsets the uid.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  // The lens and sensor values, autofocus, obstacle map, up and forwards; keys, aperture shape and camera_type
  // take no part.
  bool doIsEqual(const SceneNode& other) const override;

  // Sets the first key's position, or makes the one key {pos, time 0, no rotation} when there is none.
  void setPosition(const Vec3d& pos);
  // The first key's position, (0, 0, 0) without keys.
  Vec3d getPosition() const;
  // The first key's position, and forwards and up turned by the first key's rotation with its angle negated;
  // without keys (0, 0, 0) and the stored directions.
  void getPositionAndDirections(Vec3d& pos_out, Vec3d& forwards_out, Vec3d& up_out) const;
  double getFocalLength() const;
  double getFNumber() const;

  static double lensSensorDistFromFocalLength(double focal_length, double focus_distance);
  static double focalLengthFromDistances(double focus_distance, double lens_sensor_dist);
  static double apertureRadiusFromFNumber(double f_number, double focal_length);
  // fov in radians.
  static double lensSensorDistFromFOV(double fov, double sensor_width);
  static double fovFromLensSensorDist(double lens_sensor_dist, double sensor_width);

  // Fields in the order the renderer library reads them.
  double aperture_radius = 0.001;
  double focus_distance = 20.0;
  double sensor_width = 0.036;
  double lens_sensor_dist = 0.036;
  double exposure_duration = 0.333;
  double lens_shift_up_distance = 0.0;
  double lens_shift_right_distance = 0.0;
  bool autofocus = true;
  // Empty: no obstacle map.
  String obstacle_map_path;
  // Never null.
  Reference<ApertureShape> aperture_shape;
  Vector<KeyFrame> keyframes;
  Vec3d up{0.0, 0.0, 1.0};
  Vec3d forwards{0.0, 1.0, 0.0};
  int32_t camera_type = CAMERA_TYPE_THIN_LENS_PERSPECTIVE;

 private:
  void growBounds(NodeVisitor& visitor) const;
};

}  // namespace Zorvan
