// Host vectors in the renderer's axes.
#pragma once

#include "c4d.h"
#include "utils/math/VectorTypes.h"

// The renderer's z axis points up where the host's y axis does: with exchangeYZ the result is (x, z, y).
// Components are widened to double.
Vec3d toZorvanVector(const Vector& v, bool exchangeYZ);
