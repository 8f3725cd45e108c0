// Thrown when a model file cannot be decoded: by the decoders, and by the registry for a name it cannot place.
#pragma once

#include <string>

class ModelFormatDecoderExcep {
 public:
  explicit ModelFormatDecoderExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};
