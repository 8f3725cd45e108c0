// Abstract binary reader for length-prefixed data.
//
// A layered-image reader is declared on it. How a short read is reported is up to each implementation.
#pragma once

#include <cstdint>
#include <string>

class InStream {
 public:
  virtual ~InStream() = default;

  virtual uint32_t readUInt32() = 0;
  // Fills buffer with the next count bytes.
  virtual void readData(void* buffer, uint64_t count) = 0;
  // Eight bytes in host byte order.
  virtual double readDouble();
  // How many unread bytes are left: the bound that a count read from the stream is checked against before
  // anything is allocated for it.
  virtual uint64_t bytesRemaining() const = 0;

 protected:
  InStream() = default;
  InStream(const InStream&) = default;
  InStream& operator=(const InStream&) = default;
};

// Thrown when the stream declares more bytes than it holds.
class InStreamExcep {
 public:
  explicit InStreamExcep(const std::string& message) : message_(message) {}
  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

// A 32-bit length n, then n bytes (one readData call; none for n = 0). Throws InStreamExcep when n exceeds the
// bytes remaining, before allocating.
std::string readStringFromStream(InStream& stream);
