// A reader of one model file format, chosen by the file name's extension. A decoder keeps no state between
// calls; it fills the mesh it is given and finishes it with Zorvan::Mesh::endOfModel.
#pragma once

#include <cstdint>
#include <string>

#include "utils/files/FileContents.h"

namespace Zorvan {
class Mesh;
}

class ModelDecoder {
 public:
  virtual ~ModelDecoder() = default;

  // The extension the decoder handles, without the dot.
  virtual std::string getExtension() const = 0;
  // Fills mesh (empty when called) from the file opened, read up to its size as opened, with positions multiplied
  // by scale where the format has no fixed size. Throws ModelFormatDecoderExcep for a file it cannot read, one
  // that did not open included.
  virtual void decode(OpenedFile file, Zorvan::Mesh& mesh, float scale) = 0;
  // Throws ModelFormatDecoderExcep when a file of that many bytes is more than the format can hold; asked before a
  // byte of the file is read. Any size by default.
  virtual void refuseSize(uint64_t /*bytes*/) const {}

 protected:
  ModelDecoder() = default;
  ModelDecoder(const ModelDecoder&) = default;
  ModelDecoder& operator=(const ModelDecoder&) = default;
};
