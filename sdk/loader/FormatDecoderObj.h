// The decoder of Wavefront OBJ model files: positions ("v"), texture coordinates ("vt"), normals ("vn"),
// materials by name ("usemtl") and faces ("f", one-based indices, fans beyond four corners). Every face corner
// becomes a mesh vertex of its own. Other statements are ignored. Texts of several megabytes are read in
// chunks of lines on several threads, into the same mesh.
#pragma once

#include <cstddef>
#include <string>

#include "sdk/loader/ModelDecoder.h"
#include "sdk/loader/ObjChunkedDecode.h"

class FormatDecoderObj : public ModelDecoder {
 public:
  FormatDecoderObj() = default;

  std::string getExtension() const override { return "obj"; }
  // Positions are multiplied by scale. Throws ModelFormatDecoderExcep for a file it cannot read, naming the
  // line; a ZorvanException of the mesh builders passes through.
  void decode(OpenedFile file, Zorvan::Mesh& mesh, float scale) override;
  // "OBJ file too large: ..." for 4 GiB or more: the decoder numbers the text's bytes in 32 bits.
  void refuseSize(uint64_t bytes) const override;
  // The same over the size bytes of an OBJ file at data, cut for threads as limits say.
  static void decodeBuffer(const char* data, size_t size, Zorvan::Mesh& mesh, float scale,
                           const ObjChunkingLimits& limits = {});
  // The same on the calling thread alone, whatever the size.
  static void decodeBufferOnOneThread(const char* data, size_t size, Zorvan::Mesh& mesh, float scale);
};
