// The registry of model decoders: it owns one decoder per extension and hands a file to the decoder whose
// extension matches the file name's, compared without regard to ASCII case.
#pragma once

#include <memory>
#include <string>

#include "sdk/loader/ModelDecoder.h"
#include "utils/containers/NameMap.h"

class ModelFormatDecoder {
 public:
  ModelFormatDecoder();
  ~ModelFormatDecoder();
  ModelFormatDecoder(const ModelFormatDecoder&) = delete;
  ModelFormatDecoder& operator=(const ModelFormatDecoder&) = delete;

  // Takes ownership; a decoder registered later for the same extension replaces the earlier one.
  void registerDecoder(std::unique_ptr<ModelDecoder> decoder);
  // Runs the decoder of the extension of the path the file was opened by. Throws ModelFormatDecoderExcep "filename
  // too short: '<path>'" for paths of 3 bytes or fewer and "unsupported model format: <extension>" when no
  // decoder matches; whatever the decoder throws passes on.
  void decodeFile(OpenedFile file, Zorvan::Mesh& mesh, float scale);
  // Deletes every decoder, in ascending key order.
  void clear();

 private:
  NameMap<std::unique_ptr<ModelDecoder>> decoders_;
};
