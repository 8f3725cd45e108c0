/*
 * Appends raw bytes to a growing vector; integers go in as they lie in memory, with no padding.
 */
#include "utils/streams/MemoryOutStream.h"

void MemoryOutStream::writeUInt32(uint32_t value) { writeData(&value, sizeof value); }

void MemoryOutStream::writeData(const void* data, uint64_t count) {
  if (count == 0) return;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}
