// What every function of the FileUtils namespace throws: a whole-sentence message that quotes the path.
#pragma once

#include <string>

namespace FileUtils {

class FileUtilsExcep {
 public:
  explicit FileUtilsExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

}  // namespace FileUtils
