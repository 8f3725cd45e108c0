// The host's matrices transposed.
#pragma once

#include "c4d.h"

// The offset unchanged and the 3x3 part transposed.
void transposeMatrix(Matrix& destination, const Matrix& source);
