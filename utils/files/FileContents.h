// The whole content of a regular file, read into memory.
//
// Readers of outside files (model files that another user may hand over, or change while they are read) take a copy
// rather than a map of the file: a copy cannot change or vanish under the reader, where a map of a file truncated
// meanwhile ends the process with a signal. The decoders hold the whole mesh anyway.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "utils/memory/ZeroedArray.h"

// A regular file opened for reading as readers of outside files open one (FileIO::openRegularFileDescriptor),
// not read yet, with its status as opened: what a read of it will cost is known before a byte is read, and a
// reader that takes it reads that file, up to that size, whatever stands at the path by then.
class OpenedFile {
 public:
  // Never throws: a path that cannot be opened, or names no regular file, gives a file that is not open, with why.
  explicit OpenedFile(std::string path);
  ~OpenedFile();
  OpenedFile(OpenedFile&& other) noexcept;
  OpenedFile& operator=(OpenedFile&&) = delete;
  OpenedFile(const OpenedFile&) = delete;

  bool isOpen() const { return descriptor_ >= 0; }
  const std::string& path() const { return path_; }
  // The system's reason ("No such file or directory") or what stands there ("it is a FIFO, not a regular file").
  const std::string& whyNot() const { return whyNot_; }
  // The status of the file opened; zeros when none is.
  const struct stat& status() const { return status_; }
  uint64_t size() const { return uint64_t(status_.st_size); }
  // The descriptor, -1 when not open; the file keeps it (and closes it) until it is taken.
  int descriptor() const { return descriptor_; }
  int takeDescriptor();

 private:
  std::string path_;
  int descriptor_ = -1;
  std::string whyNot_;
  struct stat status_ {};
};

// How a whole read of an opened file ended (see readWholeFile).
struct WholeRead {
  enum class Outcome {
    Whole,    // as many bytes as its size as opened said, and none after them
    Failed,   // a read failed; error holds its errno
    Shorter,  // it ended before that size: it shrank while it was read
    Longer,   // it yields more than that size: it grew while it was read, or shows no size (a file of /proc)
  };
  Outcome outcome = Outcome::Whole;
  int error = 0;
};

// The one loop that reads a whole file: the opened file's bytes, up to its size as opened, into into (room for
// file.size() bytes; null for an empty file), and a look for one byte more. The file is read from its start as
// opened, in blocks, whatever stands at its path by then. Never throws; each reader words the outcome its own way.
WholeRead readWholeFile(OpenedFile& file, char* into);

// An opened file read from its start in pieces, into the caller's room, up to its size as opened: for a reader
// that works through the bytes while they are in the cache rather than holding the whole file. Once that many
// bytes are read, it looks for one byte more as readWholeFile does, and a file that changed while it was read
// fails as FileContents fails.
class FileInPieces {
 public:
  // The file stays the caller's, and must stay open while it is read.
  explicit FileInPieces(OpenedFile& file) : file_(file), left_(file.size()) {}

  // Reads min(count, left()) bytes into into; once none are left, makes sure none follow. Throws
  // Zorvan::Exception with FileContents' words when a read fails or the file yields fewer or more bytes.
  void read(char* into, uint64_t count);
  // The bytes of the file's size as opened not read yet.
  uint64_t left() const { return left_; }

 private:
  OpenedFile& file_;
  uint64_t left_;
  bool read_before_ = false;
  bool looked_beyond_ = false;
};

class FileContents {
 public:
  // Throws Zorvan::Exception "File open failed: <reason>." when the file is not open (its whyNot()), and "File read
  // failed: <reason>." when a read fails or the file yields fewer or more bytes than its size as opened ("it
  // changed while it was read", or, for one of size 0 that yields bytes and still gives its size as 0, "it is a file
  // whose size the system does not tell ...").
  explicit FileContents(OpenedFile file);
  // The file at path, opened as OpenedFile opens it.
  explicit FileContents(const std::string& path);

  // Null for an empty file.
  const char* data() const { return bytes_.data(); }
  uint64_t size() const { return size_; }

 private:
  // Large arrays' memory: huge pages, and blocks kept from earlier reads, so that the copy costs few page faults.
  ZeroedArray<char> bytes_;
  uint64_t size_ = 0;
};
