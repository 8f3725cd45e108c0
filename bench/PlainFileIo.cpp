/*
 * Moves whole files between disk and memory with bare POSIX calls. Both readers take the size
 * first, allocate once and fill the block in a loop; they differ only in the kind of memory. The
 * writer fills a temporary file and renames it into place. Failures surface as std::runtime_error
 * with the path.
 */
#include "PlainFileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Reads size bytes of the open file into bytes; false when fewer come.
bool readWhole(int file, char* bytes, std::size_t size) {
  std::size_t done = 0;
  // One read may return less than asked, so the loop goes on from where the last one ended. A size
  // of zero succeeds without a call.
  while (done < size) {
    const ssize_t got = ::read(file, bytes + done, size - done);
    // Zero means the file ended before size bytes came, as when it shrank after being measured.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The file's size, its offset left at its start.
std::size_t sizeOf(int file) {
  const off_t size = ::lseek(file, 0, SEEK_END);
  ::lseek(file, 0, SEEK_SET);
  // A failed seek gives -1, which would turn into a huge unsigned size; it counts as empty
  // instead.
  return static_cast<std::size_t>(size > 0 ? size : 0);
}

}  // namespace

void writeBytesReplacing(const std::string& path, const char* bytes, std::size_t size) {
  // Beside the target, so both names lie in one folder and the rename need not cross file systems.
  const std::string temporary = path + ".plain-tmp";
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) throw std::runtime_error("cannot write " + temporary);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(file, bytes + done, size - done);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  const bool closed = ::close(file) == 0;
  // The tests run in order: the rename happens only after every byte was written and the close
  // succeeded, so path never receives a partial file.
  if (done != size || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    throw std::runtime_error("cannot write " + path);
}

void writeBytesReplacing(const std::string& path, const std::string& bytes) {
  writeBytesReplacing(path, bytes.data(), bytes.size());
}

std::string readAllBytes(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) throw std::runtime_error("cannot read " + path);
  std::string bytes(sizeOf(file), '\0');
  const bool read = readWhole(file, bytes.data(), bytes.size());
  ::close(file);
  if (!read) throw std::runtime_error("cannot read " + path);
  return bytes;
}

// The extra byte keeps the request above zero for empty input; size_ leaves it out.
LargeArrayBytes::LargeArrayBytes(const std::string& bytes)
    : block_(LargeArrayMemory::allocateForOverwrite(bytes.size() + 1)), size_(bytes.size()) {
  std::memcpy(block_.data, bytes.data(), bytes.size());
}

LargeArrayBytes LargeArrayBytes::readFile(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) throw std::runtime_error("cannot read " + path);
  LargeArrayBytes bytes;
  bool read = false;
  // The allocation may throw, and the descriptor has no owner that would close it on the way out.
  try {
    bytes.size_ = sizeOf(file);
    bytes.block_ = LargeArrayMemory::allocateForOverwrite(bytes.size_ + 1);
    read = readWhole(file, static_cast<char*>(bytes.block_.data), bytes.size_);
  } catch (...) {
    ::close(file);
    throw;
  }
  ::close(file);
  if (!read) throw std::runtime_error("cannot read " + path);
  return bytes;
}
