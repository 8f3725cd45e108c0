// Thrown by CSModelLoader::loadModel; the message names the file and says why it could not be loaded.
#pragma once

#include <string>

class CSModelLoaderExcep {
 public:
  explicit CSModelLoaderExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};
