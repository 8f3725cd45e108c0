// A rotation by angle (radians) about axis, as the scene document writes and reads it.
#pragma once

#include "utils/math/VectorTypes.h"

namespace Zorvan {

struct AxisAngle {
  Vec3d axis;
  double angle = 0.0;
};

}  // namespace Zorvan
