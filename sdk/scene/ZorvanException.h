// The renderer SDK's exception: one message, thrown by value and caught by reference. The scene graph, the
// meshes, the render settings and the scene writer throw it; catchers read the message directly.
#pragma once

#include "utils/text/ZorvanString.h"

namespace Zorvan {

class ZorvanException {
 public:
  explicit ZorvanException(const String& message) : message(message) {}

  const String& what() const { return message; }

  String message;
};

}  // namespace Zorvan
