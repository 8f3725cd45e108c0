// The models the decoding benchmark reads: a gently waved grid of about the asked number of triangles, with or
// without normals and texture coordinates, written as a Wavefront OBJ file and as a binary little-endian PLY
// file of the same content. Files already written by an earlier run (same name, same size) are reused.
#pragma once

#include <cstdint>
#include <string>

struct GeneratedModel {
  std::string name;  // e.g. "1M" or "5M+n+uv"
  std::string obj_path;
  std::string ply_path;
  uint64_t num_triangles;
  uint64_t num_vertices;
  bool with_normals_and_uvs;
};

// Writes (or finds) the model's files in folder.
GeneratedModel generateModel(const std::string& folder, uint64_t approximate_triangles, bool with_normals_and_uvs);
