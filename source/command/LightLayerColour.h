// The weight of a light layer, as the renderer takes it (CIE XYZ), from the colour and brightness the user picks
// for it in the tonemapping dialog.
#pragma once

#include "c4d.h"
#include "utils/math/VectorTypes.h"

// The colour (components 0 to 1, gamma 2.2) in linear sRGB primaries, scaled so that white gives X = Y = Z = 1,
// turned into XYZ and multiplied by the brightness. Single precision up to the last step, as the renderer's
// own dialog computes it.
Vec3d lightLayerXyz(const Vector& colour, Real brightness);
