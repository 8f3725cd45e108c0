/*
 * Builds the string write on the derived stream's two primitives; an empty text becomes a zero
 * length with no writeData call.
 */
#include "utils/streams/OutStream.h"

#include <limits>
#include <stdexcept>

void OutStream::writeString(const std::string& text) {
  if (text.size() > std::numeric_limits<uint32_t>::max())
    throw std::length_error("A string of " + std::to_string(text.size()) + " bytes is too long for a stream.");
  writeUInt32(static_cast<uint32_t>(text.size()));
  if (!text.empty()) writeData(text.data(), text.size());
}
