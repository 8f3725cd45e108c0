#include "utils/MemMappedFile.h"

#include "utils/Exception.h"
#include "utils/FileUtils.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace {

// The failure to open, with the system's reason or what stands there instead of a file.
Zorvan::Exception openFailure(const std::string& reason) {
  return Zorvan::Exception("File open failed: " + reason + ".");
}

}  // namespace

MemMappedFile::MemMappedFile(const std::string& path) : file_(-1), data_(nullptr), size_(0) {
  // Non-blocking, so that a FIFO is refused at once instead of waiting for a writer; for a regular file the flag
  // changes nothing.
  file_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file_ < 0) throw openFailure(FileUtils::systemReason(errno));

  // Only a regular file has a size that a map can cover; directories, FIFOs and devices are refused. Every
  // failure from here on closes the descriptor, since no destructor will run.
  struct stat info {};
  if (fstat(file_, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string reason = S_ISREG(info.st_mode) || info.st_mode == 0
                                   ? FileUtils::systemReason(errno)
                                   : "it is " + FileUtils::kindOfFile(info.st_mode) + ", not a regular file";
    ::close(file_);
    throw openFailure(reason);
  }

  const off_t end = lseek(file_, 0, SEEK_END);
  if (end < 0 || lseek(file_, 0, SEEK_SET) != 0) {
    const std::string reason = FileUtils::systemReason(errno);
    ::close(file_);
    throw openFailure(reason);
  }
  size_ = static_cast<uint64_t>(end);
  if (size_ == 0) return;

  void* mapped = MAP_FAILED;
  if (size_ <= std::numeric_limits<size_t>::max())
    mapped = mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_SHARED, file_, 0);
  if (mapped == MAP_FAILED) {
    const std::string reason = FileUtils::systemReason(errno);
    ::close(file_);
    throw Zorvan::Exception("File mmap failed: " + reason + ".");
  }
  data_ = mapped;
}

MemMappedFile::~MemMappedFile() {
  if (data_) munmap(const_cast<void*>(data_), static_cast<size_t>(size_));
  ::close(file_);
}
