// The PLY decoder's fast path for the layout nearly every binary PLY mesh has: little-endian, a "vertex" element
// of scalar properties, then a "face" element whose only property is the "vertex_indices" (or "vertex_index")
// list with a small count type and 4-byte indices. It fills the mesh in one loop per element straight from the body's bytes, with the
// same scale, value checks, index checks, area test and fan triangulation as the per-value callbacks, so it
// builds the same mesh and fails with the same message at the same place.
#pragma once

#include "sdk/loader/ply/PlyReader.h"

namespace Zorvan {
class Mesh;
}

// Decodes the body when the header (already read) has that layout, finishes the mesh with endOfModel and returns
// true; returns false, having touched nothing, for every other layout. Throws ModelFormatDecoderExcep as the
// callback path would.
bool decodeCommonBinaryLayout(p_ply ply, Zorvan::Mesh& mesh, float scale);
