// An OutStream that appends to a byte array in memory (integers in host byte order).
//
// MemoryInStream reads back what it wrote.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/streams/OutStream.h"

class MemoryOutStream : public OutStream {
 public:
  void writeUInt32(uint32_t value) override;
  void writeData(const void* data, uint64_t count) override;

  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};
