// Output stream into a growing memory buffer.
//
// The buffer grows by the rule of Zorvan::String; the owner reads the text through data() and size().
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class BufferOStream : public OStream {
 public:
  BufferOStream() = default;
  ~BufferOStream() override = default;

  void writeString(const String& text) override;
  // The shortest text that reads back to the same double (StringUtils::doubleToString).
  void writeDouble(double value) override;

  const char* data() const noexcept { return buffer_.data(); }
  uint64_t size() const noexcept { return buffer_.size(); }
  uint64_t capacity() const noexcept { return buffer_.capacity(); }
  const String& buffer() const noexcept { return buffer_; }

 private:
  // The buffer keeps the string's growth rule, so there is no window: every piece is appended here.
  void overflow(const char* bytes, size_t count) override;

  String buffer_;
};

}  // namespace Zorvan
