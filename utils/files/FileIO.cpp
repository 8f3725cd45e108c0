#include "utils/files/FileIO.h"

#include "utils/errors/Exception.h"
#include "utils/files/FileContents.h"
#include "utils/files/FileReplacement.h"
#include "utils/files/FileSteps.h"
#include "utils/files/FileUtils.h"
#include "utils/files/WriteStop.h"
#include "utils/os/FileLook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

namespace FileIO {

using FileUtils::FileUtilsExcep;

namespace {

// Every whole-file writer goes through here: a file that cannot be made, or whose bytes do not all reach the
// disk, throws with the system's reason instead of reporting success, and leaves what stood there.
void writeBytes(const std::string& path, const char* data, size_t count) {
  FileReplacement replacement(path);
  if (!replacement.isOpen())
    throw FileUtilsExcep("Could not open '" + path + "' for writing: " + replacement.reason() + ".");
  if (!replacement.write(data, count) || !replacement.commit())
    throw FileUtilsExcep("Write to '" + path + "' failed: " + replacement.reason() + ".");
}

template <class Container>
void readWholeFile(const std::string& path, Container& out) {
  try {
    const FileContents file(path);
    out.assign(file.data(), file.data() + file.size());
  } catch (const Zorvan::Exception& e) {
    throw FileUtilsExcep("Could not open '" + path + "' for reading: " + e.what());
  }
}

}  // namespace

int64_t getFileSize(const std::string& path) {
  // Only a regular file is measured, since the end of anything else is no size.
  std::string whyNot;
  const int file = openRegularFileDescriptor(path, whyNot);
  if (file < 0) throw FileUtilsExcep("File open failed: " + whyNot + ".");
  const off_t end = lseek(file, 0, SEEK_END);
  if (end < 0) whyNot = systemReason(errno);
  close(file);
  if (!whyNot.empty()) throw FileUtilsExcep("File open failed: " + whyNot + ".");
  return static_cast<int64_t>(end);
}

void readEntireFile(const std::string& path, std::string& out) { readWholeFile(path, out); }

void readEntireFile(const std::string& path, std::vector<unsigned char>& out) { readWholeFile(path, out); }

void readEntireFileTextMode(const std::string& path, std::string& out) {
  // Looked at before it is opened, and opened without blocking: only a regular file is read, through the one
  // whole-file read, so a read that fails or a file that changes meanwhile is no shorter text.
  OpenedFile opened(path);
  if (!opened.isOpen()) throw FileUtilsExcep("could not open '" + path + "' for reading.");
  try {
    const FileContents file(std::move(opened));
    out.assign(file.data(), file.data() + file.size());
  } catch (const Zorvan::Exception& e) {
    throw FileUtilsExcep("could not read '" + path + "': " + e.what());
  }
  // Every line ends with a line end, the last one too.
  if (!out.empty() && out.back() != '\n') out += '\n';
}

void writeEntireFile(const std::string& path, const unsigned char* data, size_t count) {
  writeBytes(path, reinterpret_cast<const char*>(data), count);
}

void writeEntireFile(const std::string& path, const std::string& data) { writeBytes(path, data.data(), data.size()); }

void writeEntireFile(const std::string& path, const std::vector<unsigned char>& data) {
  writeEntireFile(path, data.data(), data.size());
}

void writeEntireFileTextMode(const std::string& path, const std::string& data) {
  writeBytes(path, data.data(), data.size());
}

void copyFile(const std::string& src, const std::string& dest) {
  std::vector<unsigned char> bytes;
  readEntireFile(src, bytes);
  writeEntireFile(dest, bytes);
}

FILE* openFile(const std::string& path, const std::string& mode) { return fopen(path.c_str(), mode.c_str()); }

FILE* openRegularFileForReading(const std::string& path) {
  std::string whyNot;
  return openRegularFileForReading(path, whyNot);
}

FILE* openRegularFileForReading(const std::string& path, std::string& whyNot) {
  const int descriptor = openRegularFileDescriptor(path, whyNot);
  if (descriptor < 0) return nullptr;
  if (FILE* file = fdopen(descriptor, "rb")) return file;
  whyNot = systemReason(errno);
  ::close(descriptor);
  return nullptr;
}

int openRegularFileDescriptor(const std::string& path, std::string& whyNot, struct stat* openedStatus) {
  // Looked at without being opened: opening a device can have effects of its own (a tape rewinds, a terminal
  // becomes the controlling one), so what is no regular file is never opened. The file read is then the one looked
  // at, whatever another process puts at the path meanwhile.
  const OS::FileLook look(AT_FDCWD, path.c_str(), true);
  if (!look.looked()) {
    whyNot = systemReason(look.error());
    return -1;
  }
  const struct stat& looked = look.status();
  if (!S_ISREG(looked.st_mode)) {
    whyNot = "it is " + kindOfFile(looked.st_mode) + ", not a regular file";
    return -1;
  }
  FileSteps::reached(FileSteps::Step::BeforeOpeningForReading, path);
  // Without blocking (where the path is opened again, a FIFO may stand there by now), and it must hold the file
  // looked at.
  const int descriptor = look.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    whyNot = systemReason(errno);
    return -1;
  }
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0) {
    whyNot = systemReason(errno);
  } else if (opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino) {
    whyNot = "another file took its place while it was opened";
  } else if (const int flags = fcntl(descriptor, F_GETFL);
             flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    whyNot = systemReason(errno);
  } else {
    if (openedStatus) *openedStatus = opened;
    return descriptor;
  }
  ::close(descriptor);
  return -1;
}

int writeAll(int file, const void* bytes, size_t count) {
  iovec piece{const_cast<void*>(bytes), count};
  return writeAll(file, &piece, 1);
}

// The pieces one call of writeAll takes at most (the system takes IOV_MAX).
constexpr int kMostSlicePieces = 64;

int writeAll(int file, iovec* pieces, int count) {
  int first = 0;
  while (first < count && pieces[first].iov_len == 0) ++first;
  while (first < count) {
    if (WriteStop::requested()) return ECANCELED;
    // At most one slice a call, so that a stop asked for during a long write is seen within a slice.
    iovec slice[kMostSlicePieces];
    int sliced = 0;
    for (size_t bytes = 0; first + sliced < count && sliced < kMostSlicePieces && bytes < WriteStop::kSliceBytes;
         ++sliced) {
      slice[sliced] = pieces[first + sliced];
      slice[sliced].iov_len = std::min(slice[sliced].iov_len, WriteStop::kSliceBytes - bytes);
      bytes += slice[sliced].iov_len;
    }
    const ssize_t wrote = ::writev(file, slice, sliced);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    size_t done = size_t(wrote);
    while (first < count && done >= pieces[first].iov_len) done -= pieces[first++].iov_len;
    if (first < count) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + done;
      pieces[first].iov_len -= done;
    }
  }
  return 0;
}

int writeAllAt(int file, const void* bytes, size_t count, uint64_t offset) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    if (WriteStop::requested()) return ECANCELED;
    const size_t slice = std::min(count, WriteStop::kSliceBytes);
    const ssize_t wrote = ::pwrite(file, next, slice, off_t(offset));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    next += wrote;
    count -= size_t(wrote);
    offset += uint64_t(wrote);
  }
  return 0;
}

std::string systemReason(int error) { return std::generic_category().message(error); }

std::string kindOfFile(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a file of an unknown kind";
}

}  // namespace FileIO
