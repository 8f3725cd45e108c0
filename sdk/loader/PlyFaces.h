// What the PLY decoder's two ways of reading faces (the reader's callbacks and the binary bulk path) share: the
// names a face element lists its corners under, and the triangles of a face added with its row named when the
// mesh refuses one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Zorvan {
class Mesh;
}

// Looked for in this order; exporters write either.
inline constexpr const char* plyFaceIndexNames[] = {"vertex_indices", "vertex_index"};

// The count - 2 triangles of a fan around the face's first corner (none below three corners), material 0. A
// ZorvanException of the mesh builder (a corner beyond the vertices) leaves with the face's row added.
void addPlyFaceFan(Zorvan::Mesh& mesh, const uint32_t* corners, size_t count, long row);
