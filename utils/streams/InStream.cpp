/*
 * Builds doubles and length-prefixed strings from the reader's virtual calls, so an implementation
 * need supply only the raw reads.
 */
#include "utils/streams/InStream.h"

#include <cstring>

double InStream::readDouble() {
  unsigned char bytes[sizeof(double)];
  readData(bytes, sizeof bytes);
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::string readStringFromStream(InStream& stream) {
  const uint32_t length = stream.readUInt32();
  if (length == 0) return std::string();
  const uint64_t remaining = stream.bytesRemaining();
  // The length is already consumed here: a prefix of 10 with 6 bytes left throws, and the prefix
  // is not put back.
  if (length > remaining)
    throw InStreamExcep("String length " + std::to_string(length) + " exceeds the " + std::to_string(remaining) +
                        " bytes left in the stream.");
  std::string text(length, '\0');
  stream.readData(text.data(), length);
  return text;
}
