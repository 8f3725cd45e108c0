// Text made in memory piece by piece and read back whole: a window over a string that doubles when full. For the
// model writers' kept texts, whose numbers are written as in every other stream of the scene (appendNumber).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "sdk/scene/XMLElementWriters.h"
#include "utils/streams/OStream.h"

namespace Zorvan {

class GrowingTextStream : public OStream {
 public:
  GrowingTextStream() : text_(256, '\0') { restart(); }

  void writeString(const String& text) override { append(text.data(), text.size()); }
  void writeDouble(double value) override { appendNumber(*this, value); }

  // Empties the text, keeping its room.
  void restart() { setWindow(text_.data(), text_.data() + text_.size()); }
  const char* data() const { return text_.data(); }
  size_t size() const { return size_t(windowNext() - text_.data()); }

 private:
  void overflow(const char* bytes, size_t count) override {
    const size_t used = size();
    text_.resize(std::max(text_.size() * 2, used + count));
    std::memcpy(text_.data() + used, bytes, count);
    setWindow(text_.data() + used + count, text_.data() + text_.size());
  }

  std::string text_;
};

}  // namespace Zorvan
