// A memory stream with a window of a chosen size, as the file stream has: the element writers store a line
// straight into the window when it has room and append it piece by piece when not, so small windows take both
// ways at every position of a line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "utils/streams/OStream.h"

namespace testsupport {

class WindowedOStream : public Zorvan::OStream {
 public:
  explicit WindowedOStream(size_t window);

  void writeString(const Zorvan::String& text) override { append(text.data(), text.size()); }
  // The shortest text that reads back to the same double, as the scene's streams write it.
  void writeDouble(double value) override;

  // Everything written so far.
  std::string text() const;

 private:
  void overflow(const char* bytes, size_t count) override;

  const size_t window_;
  std::unique_ptr<char[]> block_;
  std::string passed_;  // what left the window
};

}  // namespace testsupport
