#include "utils/MemMappedFile.h"

#include "utils/Exception.h"
#include "utils/FileUtils.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace {

// The failure to open, with the system's reason or what stands there instead of a file.
Zorvan::Exception openFailure(const std::string& reason) {
  return Zorvan::Exception("File open failed: " + reason + ".");
}

}  // namespace

MemMappedFile::MemMappedFile(const std::string& path, uint64_t maxBytes) : file_(-1), data_(nullptr), size_(0) {
  // Only a regular file has a size that a map can cover; directories, FIFOs and devices are refused, without
  // being opened or waited on. Every failure from here on closes the descriptor, since no destructor will run.
  std::string whyNot;
  file_ = FileUtils::openRegularFileDescriptor(path, whyNot);
  if (file_ < 0) throw openFailure(whyNot);

  const off_t end = lseek(file_, 0, SEEK_END);
  if (end < 0 || lseek(file_, 0, SEEK_SET) != 0) {
    const std::string reason = FileUtils::systemReason(errno);
    ::close(file_);
    throw openFailure(reason);
  }
  size_ = static_cast<uint64_t>(end);
  if (const std::string over = FileUtils::sizeOverAdmitted(size_, maxBytes); !over.empty()) {
    ::close(file_);
    throw openFailure(over);
  }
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
