#include "utils/files/FileContents.h"

#include "utils/errors/Exception.h"
#include "utils/files/FileSteps.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <utility>

namespace {

// Large enough that a file costs few calls, small enough that a change between two reads is seen.
constexpr uint64_t readBlock = uint64_t(8) << 20;

// Reads up to count bytes, going on after interruptions and partial reads; the bytes read, or -1 with errno.
int64_t readUpTo(int file, char* into, uint64_t count) {
  uint64_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(file, into + done, size_t(std::min(count - done, readBlock)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += uint64_t(got);
  }
  return int64_t(done);
}

// Once a file has given as many bytes as its size said, none may follow them. The look takes a block, not a byte:
// some of the system's files refuse reads of less than a word (/proc/self/pagemap).
WholeRead lookBeyond(int descriptor) {
  char beyond[4096];
  const int64_t more = readUpTo(descriptor, beyond, sizeof beyond);
  if (more < 0) return {WholeRead::Outcome::Failed, errno};
  return {more == 0 ? WholeRead::Outcome::Whole : WholeRead::Outcome::Longer};
}

}  // namespace

OpenedFile::OpenedFile(std::string path) : path_(std::move(path)) {
  descriptor_ = FileIO::openRegularFileDescriptor(path_, whyNot_, &status_);
  if (descriptor_ >= 0) FileSteps::reached(FileSteps::Step::AfterOpeningForReading, path_);
}

OpenedFile::~OpenedFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      whyNot_(std::move(other.whyNot_)),
      status_(other.status_) {}

int OpenedFile::takeDescriptor() { return std::exchange(descriptor_, -1); }

FileContents::FileContents(const std::string& path) : FileContents(OpenedFile(path)) {}

WholeRead readWholeFile(OpenedFile& file, char* into) {
  const int descriptor = file.descriptor();
  const uint64_t size = file.size();
  const uint64_t first = std::min(size, readBlock);
  int64_t got = readUpTo(descriptor, into, first);
  if (got >= 0 && uint64_t(got) == first) {
    FileSteps::reached(FileSteps::Step::BetweenReads, file.path());
    got = readUpTo(descriptor, into + first, size - first);
    if (got >= 0) got += int64_t(first);
  }
  if (got < 0) return {WholeRead::Outcome::Failed, errno};
  if (uint64_t(got) != size) return {WholeRead::Outcome::Shorter};
  return lookBeyond(descriptor);
}

namespace {

[[noreturn]] void readFailed(const OpenedFile& file, const WholeRead& read) {
  std::string reason =
      read.outcome == WholeRead::Outcome::Failed ? FileIO::systemReason(read.error) : "it changed while it was read";
  // Bytes from a file whose size still reads 0: one of those the system makes up as they are read (as in /proc).
  struct stat now {};
  if (read.outcome == WholeRead::Outcome::Longer && file.size() == 0 && ::fstat(file.descriptor(), &now) == 0 &&
      now.st_size == 0)
    reason = "it is a file whose size the system does not tell (its size reads 0, yet it holds bytes)";
  throw Zorvan::Exception("File read failed: " + reason + ".");
}

}  // namespace

FileContents::FileContents(OpenedFile file) {
  if (!file.isOpen()) throw Zorvan::Exception("File open failed: " + file.whyNot() + ".");
  size_ = file.size();
  if (size_ > std::numeric_limits<size_t>::max() / 2) throw std::bad_alloc();

  if (size_ > 0) bytes_ = ZeroedArray<char>::forOverwrite(size_t(size_));
  const WholeRead read = readWholeFile(file, bytes_.data());
  if (read.outcome != WholeRead::Outcome::Whole) readFailed(file, read);
}

void FileInPieces::read(char* into, uint64_t count) {
  if (!file_.isOpen()) throw Zorvan::Exception("File open failed: " + file_.whyNot() + ".");
  count = std::min(count, left_);
  const int64_t got = readUpTo(file_.descriptor(), into, count);
  if (got < 0) readFailed(file_, {WholeRead::Outcome::Failed, errno});
  if (uint64_t(got) != count) readFailed(file_, {WholeRead::Outcome::Shorter});
  left_ -= count;
  if (left_ > 0 && !read_before_) FileSteps::reached(FileSteps::Step::BetweenReads, file_.path());
  read_before_ = true;
  if (left_ > 0 || looked_beyond_) return;
  looked_beyond_ = true;
  const WholeRead end = lookBeyond(file_.descriptor());
  if (end.outcome != WholeRead::Outcome::Whole) readFailed(file_, end);
}
