/*
 * Appends to buffer_; a double goes in as the text StringUtils makes of it, not as raw bytes.
 */
#include "utils/BufferOStream.h"

#include <string>

#include "utils/StringUtils.h"

namespace Zorvan {

void BufferOStream::writeString(const String& text) { buffer_.append(text); }

void BufferOStream::writeDouble(double value) {
  const std::string text = StringUtils::doubleToString(value);
  buffer_.append(text.data(), text.size());
}

}  // namespace Zorvan
