// Writes a file from pieces of very different sizes with few system calls.
//
// Small pieces (header words) are gathered in a buffer, and each large piece (arrays of many megabytes) goes to the
// file in the same call as the gathered ones before it, straight from where it lies, without a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileReplacement;

class GatheringFileWriter {
 public:
  // Writes a new file for path that replaces the one there (see FileReplacement) when close() succeeds; until
  // then, and when the writer fails or is not closed, the old file stays as it was.
  explicit GatheringFileWriter(const std::string& path);
  // Writes through a descriptor open for writing (of an empty file), which it takes over; -1 gives a writer that
  // is not open.
  explicit GatheringFileWriter(int descriptor);
  ~GatheringFileWriter();
  GatheringFileWriter(const GatheringFileWriter&) = delete;
  GatheringFileWriter& operator=(const GatheringFileWriter&) = delete;

  bool isOpen() const { return file_ >= 0; }
  // Open, and every write so far succeeded.
  bool good() const { return file_ >= 0 && !failed_; }
  // Small pieces are copied, large ones written at once. A failure is kept for close to report.
  void add(const void* bytes, uint64_t count);
  // Writes what is gathered and closes the file; true when the file was open and every byte reached it (and, for
  // a writer made for a path, the new file took the old one's place).
  bool close();
  // The system's errno of the open, write, close or replacement that failed first (EEXIST for a path where
  // something other than a regular file stands); 0 while none did.
  int error() const { return error_; }

 private:
  void writeOut(const void* large, uint64_t count);

  std::unique_ptr<FileReplacement> replacement_;  // for a writer made for a path
  int file_ = -1;
  bool failed_ = false;
  int error_ = 0;
  std::vector<char> gathered_;
};
