// The "keyframe" element in its three pieces, for writers that keep the text of some of them: the open tag and
// "time", the "pos" line, and the "rotation_quaternion" element with the close tag. Together they are
// writeKeyframeElement's element, depth being the keyframe element's own.
#pragma once

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void writeKeyframeStart(OStream& stream, unsigned depth, double time);
inline void writeKeyframePos(OStream& stream, unsigned depth, const Vec3d& pos) {
  writeVec3Element(stream, depth + 1, "pos", pos);
}
void writeKeyframeEnd(OStream& stream, unsigned depth, const Vec3d& axis, double angle);

}  // namespace Zorvan
