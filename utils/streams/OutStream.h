// Abstract binary writer, the counterpart of InStream: what writeString writes, readStringFromStream reads.
#pragma once

#include <cstdint>
#include <string>

class OutStream {
 public:
  virtual ~OutStream() = default;

  virtual void writeUInt32(uint32_t value) = 0;
  virtual void writeData(const void* data, uint64_t count) = 0;
  // A 32-bit length, then the bytes. A text longer than a 32-bit length can say raises std::length_error before
  // anything is written.
  virtual void writeString(const std::string& text);

 protected:
  OutStream() = default;
  OutStream(const OutStream&) = default;
  OutStream& operator=(const OutStream&) = default;
};
