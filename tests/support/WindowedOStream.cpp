/*
 * Gathers output in a small block and moves it to a string on overflow; text() puts passed_ first
 * because it holds the older bytes.
 */
#include "tests/support/WindowedOStream.h"

#include <cstring>

#include "sdk/scene/XMLElementWriters.h"

namespace testsupport {

WindowedOStream::WindowedOStream(size_t window) : window_(window), block_(new char[window]) {
  setWindow(block_.get(), block_.get() + window_);
}

void WindowedOStream::writeDouble(double value) { Zorvan::appendNumber(*this, value); }

std::string WindowedOStream::text() const {
  return passed_ + std::string(block_.get(), static_cast<size_t>(windowNext() - block_.get()));
}

void WindowedOStream::overflow(const char* bytes, size_t count) {
  passed_.append(block_.get(), static_cast<size_t>(windowNext() - block_.get()));
  // With a window of 8, 3 bytes start the emptied block and leave room for 5, while 8 or more go
  // straight to passed_.
  if (count >= window_) {
    passed_.append(bytes, count);
    setWindow(block_.get(), block_.get() + window_);
  } else {
    std::memcpy(block_.get(), bytes, count);
    setWindow(block_.get() + count, block_.get() + window_);
  }
}

}  // namespace testsupport
