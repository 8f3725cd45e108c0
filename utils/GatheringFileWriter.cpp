#include "utils/GatheringFileWriter.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr uint64_t largePiece = 64 * 1024;

}  // namespace

GatheringFileWriter::GatheringFileWriter(const std::string& path)
    : file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (file_ < 0) error_ = errno;
  gathered_.reserve(largePiece);
}

GatheringFileWriter::GatheringFileWriter(int descriptor) : file_(descriptor) { gathered_.reserve(largePiece); }

GatheringFileWriter::~GatheringFileWriter() {
  if (file_ >= 0) ::close(file_);
}

void GatheringFileWriter::add(const void* bytes, uint64_t count) {
  if (file_ < 0 || failed_ || count == 0) return;
  if (count < largePiece) {
    const char* first = static_cast<const char*>(bytes);
    gathered_.insert(gathered_.end(), first, first + count);
    if (gathered_.size() >= largePiece) writeOut(nullptr, 0);
  } else {
    writeOut(bytes, count);
  }
}

// One writev of the gathered bytes and the large piece, continued where a partial write stopped.
void GatheringFileWriter::writeOut(const void* large, uint64_t count) {
  iovec pieces[2] = {{gathered_.data(), gathered_.size()}, {const_cast<void*>(large), static_cast<size_t>(count)}};
  int first = gathered_.empty() ? 1 : 0;
  const int end = count > 0 ? 2 : 1;
  while (first < end) {
    const ssize_t wrote = ::writev(file_, pieces + first, end - first);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      failed_ = true;
      error_ = wrote < 0 ? errno : EIO;
      break;
    }
    size_t done = static_cast<size_t>(wrote);
    while (first < end && done >= pieces[first].iov_len) done -= pieces[first++].iov_len;
    if (first < end) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + done;
      pieces[first].iov_len -= done;
    }
  }
  gathered_.clear();
}

bool GatheringFileWriter::close() {
  if (file_ < 0) return false;
  if (!failed_ && !gathered_.empty()) writeOut(nullptr, 0);
  const bool closed = ::close(file_) == 0;
  if (!closed && error_ == 0) error_ = errno;
  file_ = -1;
  return closed && !failed_;
}
