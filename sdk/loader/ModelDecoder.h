// A reader of one model file format, chosen by the file name's extension. A decoder keeps no state between
// calls; it fills the mesh it is given and finishes it with Zorvan::Mesh::endOfModel.
#pragma once

#include <cstdint>
#include <string>

namespace Zorvan {
class Mesh;
}

class ModelDecoder {
 public:
  virtual ~ModelDecoder() = default;

  // The extension the decoder handles, without the dot.
  virtual std::string getExtension() const = 0;
  // Fills mesh (empty when called) from the file at path, with positions multiplied by scale where the format
  // has no fixed size. Throws ModelFormatDecoderExcep for a file it cannot read, one that holds more than maxBytes
  // included.
  virtual void decode(const std::string& path, Zorvan::Mesh& mesh, float scale, uint64_t maxBytes) = 0;

 protected:
  ModelDecoder() = default;
  ModelDecoder(const ModelDecoder&) = default;
  ModelDecoder& operator=(const ModelDecoder&) = default;
};
