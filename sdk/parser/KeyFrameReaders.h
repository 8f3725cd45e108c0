// The motion keys that camera, model and sphere elements carry: either one position, or a list of "keyframe"
// elements each holding pos, time and a rotation_quaternion (axis and angle).
#pragma once

#include <tinyxml.h>

#include "sdk/scene/KeyFrame.h"
#include "utils/math/VectorTypes.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan::SceneParser {

// A key at time 0 with no rotation.
KeyFrame keyFromPosition(const Vec3d& pos);
// Appends one key per "keyframe" child, in document order; times are neither sorted nor checked.
void parseKeyFrames(const TiXmlElement& element, Vector<KeyFrame>& keys);
// One key from the child position when the element has it (keyframe children are then not read at all), else
// the keyframe children.
void parsePositionOrKeyFrames(const TiXmlElement& element, const char* position, Vector<KeyFrame>& keys);

}  // namespace Zorvan::SceneParser
