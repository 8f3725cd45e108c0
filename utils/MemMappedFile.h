// A read-only memory map of a whole regular file; the bytes stay valid until the object is destroyed. An empty
// file maps nothing: the data pointer is null and the size 0.
#pragma once

#include <cstdint>
#include <string>

class MemMappedFile {
 public:
  // Throws Zorvan::Exception "File open failed: <reason>." when the path cannot be opened or is not a regular
  // file (the system's reason, or "it is a folder, not a regular file") or holds more than maxBytes, and "File mmap
  // failed: <reason>." when the map cannot be made.
  explicit MemMappedFile(const std::string& path, uint64_t maxBytes = UINT64_MAX);
  ~MemMappedFile();
  MemMappedFile(const MemMappedFile&) = delete;
  MemMappedFile& operator=(const MemMappedFile&) = delete;

  const void* fileData() const { return data_; }
  uint64_t fileSize() const { return size_; }

 private:
  int file_;
  const void* data_;
  uint64_t size_;
};
