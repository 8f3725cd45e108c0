// A failure of the model-loading stream layer; the model loader reports it like a decoder's failure.
#pragma once

#include <string>

class ModelLoadingStreamHandlerExcep {
 public:
  explicit ModelLoadingStreamHandlerExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};
