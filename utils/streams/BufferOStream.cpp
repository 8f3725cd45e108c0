/*
 * Appends strings, formatted numbers and the pieces handed to overflow to one String, in call
 * order and with nothing held back.
 */
#include "utils/streams/BufferOStream.h"

#include "utils/text/StringUtils.h"

namespace Zorvan {

void BufferOStream::writeString(const String& text) { buffer_.append(text); }

void BufferOStream::writeDouble(double value) {
  char text[StringUtils::kMaxDoubleTextLength];
  buffer_.append(text, static_cast<uint64_t>(StringUtils::formatDouble(text, value) - text));
}

void BufferOStream::overflow(const char* bytes, size_t count) { buffer_.append(bytes, count); }

}  // namespace Zorvan
