// The host's animation of object placements: key frames of local matrices, their interpolation, and the
// conversion of a matrix's rotation to an axis and an angle.
#pragma once

#include "platform/host/BaseTime.h"
#include "platform/host/Matrix.h"

#include <utility>
#include <vector>

// The rotation of the matrix's 3x3 part (its axes normalised first) as a unit axis and an angle in
// radians from 0 to pi, turning by the right-hand rule of Cross: a turn by +90 degrees about +X takes +Y
// to +Z. A turn by 0 gives the axis (0, 0, 1). The offset is not used.
void MatrixToAxisAngle(const Matrix& m, Vector* axis, Real* angle);

// The local matrix that key frames (ascending in time) give at a time: a key's own matrix at its time,
// the first key's before it and the last key's after it; between two keys the offsets and axis lengths
// are interpolated linearly and the rotations along the shorter arc at constant speed.
Matrix InterpolateKeys(const std::vector<std::pair<BaseTime, Matrix>>& keys, const BaseTime& time);
