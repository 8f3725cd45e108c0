/*
 * Gathers small pieces and writes them out at 64 KiB, ahead of a large piece, or on close, so the
 * file keeps the order of the add calls. After a failed write, add and close write nothing more.
 * The destructor drops what is still gathered and commits nothing, so close has to be called.
 */
#include "utils/files/GatheringFileWriter.h"

#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr uint64_t largePiece = 64 * 1024;

}  // namespace

GatheringFileWriter::GatheringFileWriter(const std::string& path) : GatheringFileWriter(-1) {
  replacement_ = std::make_unique<FileReplacement>(path);
  file_ = replacement_->takeDescriptor();
  if (file_ < 0) error_ = replacement_->refusal().empty() ? errno : EEXIST;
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
    // The check comes after the copy, so the buffer can outgrow its reserve: 65535 bytes held and
    // 65535 added make 131070 before the write.
    if (gathered_.size() >= largePiece) writeOut(nullptr, 0);
  } else {
    writeOut(bytes, count);
  }
}

// The gathered bytes and the large piece in one write where the system takes them so.
void GatheringFileWriter::writeOut(const void* large, uint64_t count) {
  iovec pieces[2] = {{gathered_.data(), gathered_.size()}, {const_cast<void*>(large), static_cast<size_t>(count)}};
  if (const int error = FileIO::writeAll(file_, pieces, 2); error != 0) {
    failed_ = true;
    error_ = error;
  }
  gathered_.clear();
}

bool GatheringFileWriter::close() {
  if (file_ < 0) return false;
  if (!failed_ && !gathered_.empty()) writeOut(nullptr, 0);
  const bool closed = ::close(file_) == 0;
  if (!closed && error_ == 0) error_ = errno;
  // A second close then returns false, even after a success, and the destructor does not close the
  // same number again.
  file_ = -1;
  if (!closed || failed_) return false;
  if (replacement_ && !replacement_->commit()) {
    error_ = errno;
    return false;
  }
  return true;
}
