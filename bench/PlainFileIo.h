// The plain way to write and read a file's bytes in one piece (POSIX open, write, read), the floor that the
// mesh and scene writers are compared with. The write goes to a temporary name beside the file and is renamed
// over it, as those writers do.
//
// A floor reads into and writes from memory of the kind our readers and writers use: the large arrays' memory
// (LargeArrayMemory.h), huge pages asked for from a few megabytes on. A read into fresh 4 KiB pages of the C heap
// pays a page fault every 4 KiB that our readers never pay, and a ratio over it would measure those faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "utils/memory/LargeArrayMemory.h"

void writeBytesReplacing(const std::string& path, const char* bytes, std::size_t size);
void writeBytesReplacing(const std::string& path, const std::string& bytes);
std::string readAllBytes(const std::string& path);

// Bytes held in a block of the large arrays' memory.
class LargeArrayBytes {
 public:
  LargeArrayBytes() = default;
  // A copy of the bytes.
  explicit LargeArrayBytes(const std::string& bytes);
  ~LargeArrayBytes() { LargeArrayMemory::release(block_); }
  LargeArrayBytes(LargeArrayBytes&& other) noexcept : block_(other.block_), size_(other.size_) {
    other.block_ = {};
    other.size_ = 0;
  }
  LargeArrayBytes& operator=(LargeArrayBytes&& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(size_, other.size_);
    return *this;
  }
  LargeArrayBytes(const LargeArrayBytes&) = delete;

  // The whole file read into a block made for it, as a decoder's reader makes one; throws when it cannot be read.
  static LargeArrayBytes readFile(const std::string& path);

  const char* data() const { return static_cast<const char*>(block_.data); }
  std::size_t size() const { return size_; }

 private:
  LargeArrayMemory::Block block_;
  std::size_t size_ = 0;
};
