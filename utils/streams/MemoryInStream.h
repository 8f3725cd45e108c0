// An InStream over bytes held in memory (integers in host byte order).
//
// Reading past the end throws InStreamExcep and leaves the position where it was.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/streams/InStream.h"

class MemoryInStream : public InStream {
 public:
  // The stream keeps a view: the bytes must outlive it.
  MemoryInStream(const void* data, uint64_t size);
  explicit MemoryInStream(const std::vector<unsigned char>& bytes);

  uint32_t readUInt32() override;
  void readData(void* buffer, uint64_t count) override;
  uint64_t bytesRemaining() const override { return size_ - position_; }

 private:
  const unsigned char* data_;
  uint64_t size_;
  uint64_t position_ = 0;
};
