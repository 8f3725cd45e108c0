/*
 * Gathers small writes in a block and hands them to the file writer in call order when a piece
 * overflows the block, when appendBlock is called, or at close. block_ is set only for an open
 * file and freed by close, and the writing paths test it to keep or drop their bytes. Held bytes
 * need close to reach the file, since the destructor does not pass them on.
 */
#include "utils/streams/OFStream.h"

#include <charconv>

namespace Zorvan {

namespace {

constexpr size_t blockSize = size_t(1) << 20;

}  // namespace

OFStream::OFStream() : file_(-1) {}

OFStream::OFStream(const String& path) : file_(path.toStdString()) { startWindow(); }

OFStream::OFStream(int descriptor) : file_(descriptor) { startWindow(); }

void OFStream::startWindow() {
  if (!file_.isOpen()) return;
  block_.reset(new char[blockSize]);
  setWindow(block_.get(), block_.get() + blockSize);
}

OFStream::~OFStream() = default;

void OFStream::writeString(const String& text) { append(text.data(), text.size()); }

void OFStream::writeDouble(double value) {
  // The text the standard stream's default formatting gives (printf's %g), without its per-call overhead.
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  append(text, static_cast<size_t>(result.ptr - text));
}

void OFStream::appendBlock(const char* bytes, size_t count) {
  if (!block_) return;  // no file: writes are dropped
  passOn();
  file_.add(bytes, count);
}

void OFStream::passOn() {
  if (!block_) return;
  const size_t held = static_cast<size_t>(windowNext() - block_.get());
  if (held > 0) file_.add(block_.get(), held);
  setWindow(block_.get(), block_.get() + blockSize);
}

void OFStream::overflow(const char* bytes, size_t count) {
  if (!block_) return;  // no file: writes are dropped
  passOn();
  // A piece of 524288 bytes or more skips the copy; a smaller one, say 100 bytes, starts the
  // emptied window and leaves 1048476 free.
  if (count >= blockSize / 2) {
    file_.add(bytes, count);
  } else {
    std::memcpy(block_.get(), bytes, count);
    setWindow(block_.get() + count, block_.get() + blockSize);
  }
}

bool OFStream::close() {
  if (!file_.isOpen()) return false;
  passOn();
  block_.reset();
  setWindow(nullptr, nullptr);
  return file_.close();
}

}  // namespace Zorvan
