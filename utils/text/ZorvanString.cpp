/*
 * Keeps a counted run of bytes in one malloc block; no terminator is added, and zero bytes count
 * as content except in the const char* constructor, which stops at the first. Changes that may
 * need more room go through grow, which hands the replaced block to its caller to free.
 */
#include "utils/text/ZorvanString.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace Zorvan {

namespace {

char* allocateBytes(uint64_t count) {
  // Where size_t is narrower than 64 bits, the cast below would otherwise cut the count and
  // allocate too little.
  if (count > SIZE_MAX) throw std::bad_alloc();
  char* bytes = static_cast<char*>(std::malloc(static_cast<size_t>(count)));
  if (!bytes) throw std::bad_alloc();
  return bytes;
}

}  // namespace

String::String(const char* text) : String(text, text ? std::strlen(text) : 0) {}

String::String(const char* bytes, uint64_t count) {
  if (count == 0) return;
  data_ = allocateBytes(count);
  std::memcpy(data_, bytes, count);
  size_ = capacity_ = count;
}

String::String(uint64_t count, char byte) {
  if (count == 0) return;
  data_ = allocateBytes(count);
  std::memset(data_, static_cast<unsigned char>(byte), count);
  size_ = capacity_ = count;
}

String::String(const std::string& text) : String(text.data(), text.size()) {}

String::String(std::string_view text) : String(text.data(), text.size()) {}

String::String(const String& other) : String(other.data_, other.size_) {}

// The source is left empty with a null pointer, so its destructor frees nothing.
String::String(String&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

String::~String() { std::free(data_); }

String& String::operator=(const String& other) {
  assign(other);
  return *this;
}

void String::assign(const String& other) {
  if (this == &other) return;
  std::free(grow(other.size_));
  if (other.size_ > 0) std::memcpy(data_, other.data_, other.size_);
  size_ = other.size_;
}

// Bytes gained by growing are not initialised here; shrinking keeps the block and its capacity.
void String::resize(uint64_t n) {
  std::free(grow(n));
  size_ = n;
}

void String::append(const char* bytes, uint64_t count) {
  if (count == 0) return;
  const uint64_t needed = size_ + count;
  // An unsigned sum that wrapped around is smaller than either operand.
  if (needed < size_) throw std::length_error("Zorvan::String too long");
  char* old = grow(needed);
  std::memcpy(data_ + size_, bytes, count);
  // Freed only after the copy, because bytes may point into this string's own old block.
  std::free(old);
  size_ = needed;
}

String String::operator+(const String& other) const {
  String result;
  const uint64_t total = size_ + other.size_;
  if (total < size_) throw std::length_error("Zorvan::String too long");
  if (total == 0) return result;
  result.data_ = allocateBytes(total);
  if (size_ > 0) std::memcpy(result.data_, data_, size_);
  if (other.size_ > 0) std::memcpy(result.data_ + size_, other.data_, other.size_);
  result.size_ = result.capacity_ = total;
  return result;
}

// Returns the replaced block, now owned by the caller, or null when the capacity suffices; size_
// is left to the caller.
char* String::grow(uint64_t needed) {
  if (needed <= capacity_) return nullptr;
  uint64_t newCapacity = capacity_ + capacity_ / 2;
  // From capacity 10, a need of 11 gives 15 and a need of 40 gives 40.
  if (newCapacity < needed) newCapacity = needed;
  // The new buffer is allocated before anything changes, so a failed allocation leaves the string intact.
  char* fresh = allocateBytes(newCapacity);
  if (size_ > 0) std::memcpy(fresh, data_, size_);
  char* old = data_;
  data_ = fresh;
  capacity_ = newCapacity;
  return old;
}

}  // namespace Zorvan
