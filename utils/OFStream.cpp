#include "utils/OFStream.h"

#include <charconv>
#include <locale>

#include "utils/FileUtils.h"

namespace Zorvan {

namespace {

constexpr size_t blockSize = size_t(1) << 20;

}  // namespace

OFStream::OFStream() { stream_.imbue(std::locale::classic()); }

OFStream::OFStream(const String& path) {
  stream_.imbue(std::locale::classic());
  stream_.open(FileUtils::toFStreamPath(path.toStdString()), std::ios_base::out | std::ios_base::trunc);
  if (!stream_.is_open()) return;
  stream_.clear();
  block_.reset(new char[blockSize]);
  setWindow(block_.get(), block_.get() + blockSize);
}

OFStream::~OFStream() { passOn(); }

void OFStream::writeString(const String& text) { append(text.data(), text.size()); }

void OFStream::writeDouble(double value) {
  // The text the standard stream's default formatting gives (printf's %g), without its per-call overhead.
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  append(text, static_cast<size_t>(result.ptr - text));
}

void OFStream::passOn() {
  if (!block_) return;
  const size_t held = static_cast<size_t>(windowNext() - block_.get());
  if (held > 0) stream_.write(block_.get(), static_cast<std::streamsize>(held));
  setWindow(block_.get(), block_.get() + blockSize);
}

void OFStream::overflow(const char* bytes, size_t count) {
  if (!block_) return;  // no file: writes are dropped
  passOn();
  if (count >= blockSize / 2) {
    stream_.write(bytes, static_cast<std::streamsize>(count));
  } else {
    std::memcpy(block_.get(), bytes, count);
    setWindow(block_.get() + count, block_.get() + blockSize);
  }
}

bool OFStream::close() {
  if (!stream_.is_open()) return false;
  passOn();
  block_.reset();
  setWindow(nullptr, nullptr);
  stream_.close();
  return !stream_.fail();
}

}  // namespace Zorvan
