// The weld by point (VertexWelding.h), where every point is alone at its position and its corners bring one normal:
// from the points' first corners the walk over the host's normals took (PointFirsts).
#pragma once

#include "source/export/mesh/VertexWelding.h"

// The weld of the input, whose firsts are taken, on the runner's threads, the work of `threads` of them.
WeldedCorners weldByPoint(const WeldingInput& input, unsigned threads, ThreadRunner& runner);
