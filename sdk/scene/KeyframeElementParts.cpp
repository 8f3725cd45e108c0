/*
 * Writes the first and last pieces of a keyframe element; the start leaves the tag open, so the
 * position and the end must follow at the same depth.
 */
#include "sdk/scene/KeyframeElementParts.h"

namespace Zorvan {

void writeKeyframeStart(OStream& stream, unsigned depth, double time) {
  writeOpenTag(stream, depth, "keyframe");
  writeDoubleElement(stream, depth + 1, "time", time);
}

void writeKeyframeEnd(OStream& stream, unsigned depth, const Vec3d& axis, double angle) {
  writeOpenTag(stream, depth + 1, "rotation_quaternion");
  writeVec3Element(stream, depth + 2, "axis", axis);
  writeDoubleElement(stream, depth + 2, "angle", angle);
  writeCloseTag(stream, depth + 1, "rotation_quaternion");
  writeCloseTag(stream, depth, "keyframe");
}

}  // namespace Zorvan
