// What the image classes throw when an argument does not fit the image (mismatched sizes, a bitmap of the wrong
// depth, a region outside the image). The image is unchanged when it is thrown.
#pragma once

#include <string>

class ImageExcep {
 public:
  explicit ImageExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};
