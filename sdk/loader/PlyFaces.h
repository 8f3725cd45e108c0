// What the PLY decoder's two ways of reading a body (the reader's callbacks and the binary bulk path) share: the
// header's elements and properties found by name, the names a face element lists its corners under, the room
// reserved for the mesh, and the triangles of a face added with its row named when the mesh refuses one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/loader/ply/PlyReader.h"

namespace Zorvan {
class Mesh;
}

// Looked for in this order; exporters write either.
inline constexpr const char* plyFaceIndexNames[] = {"vertex_indices", "vertex_index"};

// The first element or property of that name; null when there is none.
p_ply_element findPlyElement(p_ply ply, const std::string& name);
p_ply_property findPlyProperty(p_ply_element element, const std::string& name);

// Room for the vertices the header announces (and a spare slot after them) and for the triangles of the faces
// that the body's bytes can hold; the reader has bounded every count by the body's size, so a lying header cannot
// make this large. The two counts, then both reserved.
uint64_t plyVertexRoom(p_ply ply);
uint64_t plyTriangleRoom(p_ply ply);
void reservePlyMesh(p_ply ply, Zorvan::Mesh& mesh);

// The count - 2 triangles of a fan around the face's first corner (none below three corners), material 0. A
// ZorvanException of the mesh builder (a corner beyond the vertices) leaves with the face's row added.
void addPlyFaceFan(Zorvan::Mesh& mesh, const uint32_t* corners, size_t count, long row);
