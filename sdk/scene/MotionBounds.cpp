/*
 * Turns motion keys into single-precision quaternion frames, and widens a visitor's box by another
 * one component at a time.
 */
#include "sdk/scene/MotionBounds.h"

#include <cmath>

namespace Zorvan {

AlignedVector<TransformPathFrame> transformPathFramesOf(const Vector<KeyFrame>& keys) {
  AlignedVector<TransformPathFrame> frames;
  frames.resize(keys.size());
  for (uint64_t i = 0; i < keys.size(); ++i) {
    const KeyFrame& key = keys[i];
    const float ax = static_cast<float>(key.axis.x);
    const float ay = static_cast<float>(key.axis.y);
    const float az = static_cast<float>(key.axis.z);
    // The axis need not be of unit length: (0, 0, 2) gives 0.5 here, which scales z back to 1.
    const float inverseLength = 1.0f / std::sqrt(ax * ax + ay * ay + az * az);
    // A rotation quaternion is built from half the turn, in radians: an angle of pi about z gives
    // (0, 0, 1, 0) up to rounding.
    const float halfAngle = static_cast<float>(key.angle) * 0.5f;
    const float s = std::sin(halfAngle);
    const Quatf rotation{ax * inverseLength * s, ay * inverseLength * s, az * inverseLength * s, std::cos(halfAngle)};
    const Vec4f translation{static_cast<float>(key.pos.x), static_cast<float>(key.pos.y), static_cast<float>(key.pos.z),
                            1.0f};
    frames[i] = TransformPathFrame(translation, rotation, key.time);
  }
  return frames;
}

// A NaN in min or max compares false and leaves that bound as it was.
void growVisitorBounds(VisitorBounds& bounds, const Vec3f& min, const Vec3f& max) {
  if (min.x < bounds.min.x) bounds.min.x = min.x;
  if (min.y < bounds.min.y) bounds.min.y = min.y;
  if (min.z < bounds.min.z) bounds.min.z = min.z;
  if (max.x > bounds.max.x) bounds.max.x = max.x;
  if (max.y > bounds.max.y) bounds.max.y = max.y;
  if (max.z > bounds.max.z) bounds.max.z = max.z;
}

}  // namespace Zorvan
