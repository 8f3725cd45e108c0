/*
 * Copies bytes out of a borrowed array while position_ advances towards size_; integers go through
 * readData too, so one bounds check covers every read.
 */
#include "utils/streams/MemoryInStream.h"

#include <cstring>
#include <string>

MemoryInStream::MemoryInStream(const void* data, uint64_t size)
    : data_(static_cast<const unsigned char*>(data)), size_(size) {}

MemoryInStream::MemoryInStream(const std::vector<unsigned char>& bytes) : MemoryInStream(bytes.data(), bytes.size()) {}

uint32_t MemoryInStream::readUInt32() {
  uint32_t value;
  readData(&value, sizeof value);
  return value;
}

void MemoryInStream::readData(void* buffer, uint64_t count) {
  // Comparing with what is left, instead of adding count to position_, cannot wrap round for a
  // huge count.
  if (count > bytesRemaining())
    throw InStreamExcep("Read of " + std::to_string(count) + " bytes with only " + std::to_string(bytesRemaining()) +
                        " left in the stream.");
  if (count == 0) return;
  std::memcpy(buffer, data_ + position_, count);
  position_ += count;
}
