// The renderer SDK's own byte string: a malloc'ed buffer with a size and a capacity, no terminating zero.
// The renderer library writes texts into such buffers and the module frees them, so the buffer must always come
// from malloc/realloc and go back through free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Zorvan {

class String {
 public:
  String() noexcept = default;
  // Copies the bytes before the terminating zero into a buffer of exactly that length (null reads as "").
  String(const char* text);
  String(const char* bytes, uint64_t count);
  // count copies of byte (indentation is built this way, as a run of TABs).
  String(uint64_t count, char byte);
  String(const std::string& text);
  explicit String(std::string_view text);
  String(const String& other);
  String(String&& other) noexcept;
  ~String();

  // Every assignment, from a temporary too, copies into this string's own buffer grown by the growth rule, so
  // a string never shrinks its buffer; assigning a string to itself changes nothing.
  String& operator=(const String& other);
  void assign(const String& other);

  // Grows by the growth rule to n, then sets the size. New bytes are left for the caller to overwrite;
  // shrinking only lowers the size.
  void resize(uint64_t n);
  void append(const char* bytes, uint64_t count);
  void append(const String& other) { append(other.data_, other.size_); }
  String& operator+=(const String& other) {
    append(other);
    return *this;
  }

  // A new string in a buffer of exactly the two sizes together.
  String operator+(const String& other) const;

  char* data() noexcept { return data_; }
  const char* data() const noexcept { return data_; }
  uint64_t size() const noexcept { return size_; }
  uint64_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  char& operator[](uint64_t index) { return data_[index]; }
  char operator[](uint64_t index) const { return data_[index]; }

  std::string_view view() const noexcept { return size_ == 0 ? std::string_view() : std::string_view(data_, size_); }
  std::string toStdString() const { return std::string(view()); }

  // Equal sizes and equal bytes; two empty strings are equal whatever their buffers.
  bool operator==(const String& other) const noexcept { return view() == other.view(); }
  bool operator==(const char* text) const noexcept {
    return view() == (text ? std::string_view(text) : std::string_view());
  }

 private:
  // Makes room for needed bytes (growth rule) keeping the first size_ bytes. Returns the old buffer when a new
  // one was allocated, for the caller to free once it no longer reads from it (the source of an append may
  // lie inside the old buffer).
  [[nodiscard]] char* grow(uint64_t needed);

  char* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t capacity_ = 0;
};

}  // namespace Zorvan
