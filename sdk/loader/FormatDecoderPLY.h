// The decoder of PLY model files (ascii and binary): vertices from the "vertex" element's x, y and z, faces
// from the "face" element's "vertex_indices" lists (or "vertex_index", as many exporters name them),
// fan-triangulated, all under the one material "default". Normals, colours and texture coordinates of the file
// are not read. Failures carry the reader's own words, with the element and row where the body went wrong.
#pragma once

#include <cstddef>
#include <string>

#include "sdk/loader/ModelDecoder.h"

class FormatDecoderPLY : public ModelDecoder {
 public:
  FormatDecoderPLY() = default;

  std::string getExtension() const override { return "ply"; }
  // Positions are multiplied by scale. Throws ModelFormatDecoderExcep for a file it cannot read; a
  // ZorvanException of the mesh builders (a face naming a vertex the file does not have) passes through.
  void decode(OpenedFile file, Zorvan::Mesh& mesh, float scale) override;
  // The same over the size bytes of a PLY file at data.
  static void decodeBuffer(const void* data, size_t size, Zorvan::Mesh& mesh, float scale);
};
