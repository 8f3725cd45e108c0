// The XML value readers' exception: one message, thrown by value and caught by reference. The scene parser turns it
// into its own exception with the same text.
#pragma once

#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneParseUtilsExcep {
 public:
  explicit SceneParseUtilsExcep(const String& message) : message(message) {}

  const String& what() const { return message; }

  String message;
};

}  // namespace Zorvan
