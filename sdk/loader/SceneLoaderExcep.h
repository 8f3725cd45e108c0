// The scene loader's exception: one message, thrown by value and caught by reference. A model node asked to bound
// itself with a rotation of an unknown kind reports it with this class too.
#pragma once

#include <string>

namespace Zorvan {

class SceneLoaderExcep {
 public:
  explicit SceneLoaderExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

}  // namespace Zorvan
