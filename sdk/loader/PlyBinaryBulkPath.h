// The PLY decoder's fast path for the layout nearly every binary PLY mesh has: little-endian, a "vertex" element
// of scalar properties, then a "face" element whose only property is the "vertex_indices" (or "vertex_index")
// list with a small count type and 4-byte indices. It fills the mesh in one loop per element straight from the
// body's bytes, with the same scale, value checks, index checks, area test and fan triangulation as the per-value
// callbacks, so it builds the same mesh and fails with the same message at the same place.
#pragma once

#include <cstddef>

#include "sdk/loader/ply/PlyReader.h"

namespace Zorvan {
class Mesh;
}

// Decodes the body when the header (already read) has that layout, finishes the mesh with endOfModel and returns
// true; returns false, having touched nothing, for every other layout. Throws ModelFormatDecoderExcep as the
// callback path would.
bool decodeCommonBinaryLayout(p_ply ply, Zorvan::Mesh& mesh, float scale);

// The same for a file opened (and not read yet), read in pieces of piece_bytes (more for a vertex row longer than
// that) and decoded piece by piece while each is in the cache; the whole file is never held. The mesh's arrays
// take the room reservePlyMesh makes, not cleared first (storage kept from earlier arrays comes back as they left
// it), and every slot the decode leaves unwritten is cleared. Returns false, having read the first piece only and touched nothing, when that piece holds
// no whole header of that layout; the caller then reads the file from its start. Throws Zorvan::Exception, as
// FileContents, when the file cannot be read or changes while it is read.
bool decodeCommonBinaryLayout(OpenedFile& file, Zorvan::Mesh& mesh, float scale, size_t piece_bytes);
