// The whole content of a regular file, read into memory. Readers of outside files (model files that another user
// may hand over, or change while they are read) take a copy rather than a map of the file: a copy cannot change or
// vanish under the reader, where a map of a file truncated meanwhile ends the process with a signal. The decoders
// hold the whole mesh anyway.
#pragma once

#include <cstdint>
#include <string>

#include "utils/ZeroedArray.h"

class FileContents {
 public:
  // Throws Zorvan::Exception "File open failed: <reason>." when the path cannot be opened or is not a regular file
  // (the system's reason, or "it is a folder, not a regular file") or holds more than maxBytes, and "File read
  // failed: <reason>." when a read fails or the file shrinks or grows while it is read ("it changed while it was
  // read").
  explicit FileContents(const std::string& path, uint64_t maxBytes = UINT64_MAX);

  // Null for an empty file.
  const char* data() const { return bytes_.data(); }
  uint64_t size() const { return size_; }

 private:
  // Large arrays' memory: huge pages, and blocks kept from earlier reads, so that the copy costs few page faults.
  ZeroedArray<char> bytes_;
  uint64_t size_ = 0;
};
