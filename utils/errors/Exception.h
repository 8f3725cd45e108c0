// The plain exception of the utility layer.
//
// File handles and memory-mapped files throw it, and the modules above catch it and rethrow its message under their own
// exception classes.
#pragma once

#include <string>

namespace Zorvan {

class Exception {
 public:
  explicit Exception(const std::string& message);

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

}  // namespace Zorvan
