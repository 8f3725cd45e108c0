// The scene parser's exception: one message, thrown by value and caught by reference. Loading a mesh node's
// external model file reports its failures with it too.
#pragma once

#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneParserExcep {
 public:
  explicit SceneParserExcep(const String& message) : message(message) {}

  const String& what() const { return message; }

  String message;
};

}  // namespace Zorvan
