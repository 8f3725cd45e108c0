// The decoder of the renderer's binary mesh files (.zvmesh), a wrapper around Zorvan::Mesh::readFromFile.
#pragma once

#include <string>

#include "sdk/loader/ModelDecoder.h"

class ZorvanMeshDecoder : public ModelDecoder {
 public:
  ZorvanMeshDecoder() = default;

  std::string getExtension() const override { return "zvmesh"; }
  // A binary mesh is loaded at its stored size: scale is not used. The reader's ZorvanException comes out as
  // ModelFormatDecoderExcep with the same message.
  void decode(OpenedFile file, Zorvan::Mesh& mesh, float scale) override;
};
