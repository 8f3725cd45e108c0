#include "utils/FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

// A name beside the target that no other writer (in this process or another) picks, created exclusively. It is
// a short hidden name of its own rather than the target's name with a suffix, so that a target whose name is
// close to the file system's limit can still be written.
std::string createTemporaryBeside(const std::string& target, int& descriptor) {
  static std::atomic<uint64_t> sequence{0};
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = folder + ".zvtmp" + std::to_string(getpid()) + "-" +
                                  std::to_string(sequence.fetch_add(1, std::memory_order_relaxed));
    const int file = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file >= 0) {
      descriptor = file;
      return candidate;
    }
    if (errno != EEXIST) break;
  }
  return std::string();
}

}  // namespace

FileReplacement::FileReplacement(std::string target)
    : target_(std::move(target)), temporaryPath_(createTemporaryBeside(target_, descriptor_)) {}

FileReplacement::~FileReplacement() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
}

int FileReplacement::takeDescriptor() { return std::exchange(descriptor_, -1); }

bool FileReplacement::commit() {
  if (temporaryPath_.empty()) {
    errno = ENOENT;
    return false;
  }
  if (std::rename(temporaryPath_.c_str(), target_.c_str()) != 0) return false;
  temporaryPath_.clear();
  return true;
}
