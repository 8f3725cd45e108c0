// What the model and sphere nodes share when they bound themselves: their motion keys as transform-path frames,
// and growing the visitor's box by the box they sweep.
#pragma once

#include "sdk/scene/KeyFrame.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/TransformPath.h"
#include "utils/memory/AlignedVector.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

// One frame per key, in order: the key's position (w = 1), the rotation quaternion of its own angle about its
// normalised axis, and its time. Single precision.
AlignedVector<TransformPathFrame> transformPathFramesOf(const Vector<KeyFrame>& keys);

// Each component of the visitor's minimum becomes the smaller of the two, of its maximum the larger.
void growVisitorBounds(VisitorBounds& bounds, const Vec3f& min, const Vec3f& max);

}  // namespace Zorvan
