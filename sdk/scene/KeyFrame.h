// One motion key of the camera, model and sphere nodes: a position at a time in the shutter interval and a
// rotation by angle (radians) about axis. The renderer library reads the record inside the nodes, so the member
// order is fixed.
#pragma once

#include "utils/math/VectorTypes.h"

namespace Zorvan {

struct KeyFrame {
  Vec3d pos;
  double time = 0.0;
  Vec3d axis{0.0, 0.0, 1.0};
  double angle = 0.0;
};

}  // namespace Zorvan
