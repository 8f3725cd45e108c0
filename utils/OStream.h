// The output stream every scene and material writer writes to: a file (OFStream) or a memory buffer
// (BufferOStream).
#pragma once

#include "utils/ZorvanString.h"

namespace Zorvan {

class OStream {
 public:
  virtual ~OStream() = default;
  // Appends the string's bytes unchanged.
  virtual void writeString(const String& text) = 0;
  // Appends the text of the number; each stream has its own number format.
  virtual void writeDouble(double value) = 0;

 protected:
  OStream() = default;
  OStream(const OStream&) = default;
  OStream& operator=(const OStream&) = default;
};

}  // namespace Zorvan
