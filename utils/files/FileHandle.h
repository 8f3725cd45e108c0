// Owns one open standard I/O stream and closes it when destroyed.
//
// So a reader that throws half-way cannot leak the file.
#pragma once

#include <cstdio>
#include <string>

class FileHandle {
 public:
  FileHandle();
  // Opens as open() does.
  FileHandle(const std::string& path, const std::string& mode);
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // fopen of path with mode; throws Zorvan::Exception "Failed to open file '<path>'." when that fails, in which
  // case a stream opened earlier stays open and owned. A mode that only reads ("r", "rb") opens a regular file
  // only, as FileIO::openRegularFileForReading does: anything else there (a FIFO, a folder) fails at once.
  void open(const std::string& path, const std::string& mode);

  // Null when no file is open.
  FILE* getFile() const { return file_; }

 private:
  FILE* file_;
};
