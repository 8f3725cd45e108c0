#include "utils/FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// The folder part of a path, with its final slash; empty for a name in the working folder.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name beside the target that no other writer (in this process or another) picks, created exclusively. It is
// a short hidden name of its own rather than the target's name with a suffix, so that a target whose name is
// close to the file system's limit can still be written.
std::string createTemporaryBeside(const std::string& target, int& descriptor) {
  static std::atomic<uint64_t> sequence{0};
  const std::string folder = folderOf(target);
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

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a file of an unknown kind";
}

// What stands at path, unless it is a regular file or nothing: "a FIFO" and so on.
std::string nonRegularKind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::string();
  return kindOf(info.st_mode);
}

// The file a symbolic link at path names, through every further link (a relative link counts from the folder
// the link lies in); path itself when it is no link. Empty when the links go on longer than the system follows.
std::string followLinks(std::string path) {
  for (int hop = 0; hop <= 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char named[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), named, sizeof(named));
    if (length <= 0 || size_t(length) >= sizeof(named)) return std::string();
    const std::string link(named, size_t(length));
    path = link[0] == '/' ? link : folderOf(path) + link;
  }
  return std::string();
}

// The file to replace for target, or why there is none.
std::string resolveTarget(const std::string& target, std::string& refusal) {
  const std::string replaced = followLinks(target);
  if (replaced.empty()) {
    refusal = "its symbolic links lead on without end";
    return replaced;
  }
  const std::string kind = nonRegularKind(replaced);
  if (!kind.empty())
    refusal = replaced == target ? "it is " + kind + ", not a regular file"
                                 : "it leads to '" + replaced + "', which is " + kind + ", not a regular file";
  return refusal.empty() ? replaced : std::string();
}

}  // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {
  replaced_ = resolveTarget(target_, refusal_);
  if (refusal_.empty()) temporaryPath_ = createTemporaryBeside(replaced_, descriptor_);
}

FileReplacement::~FileReplacement() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
}

int FileReplacement::takeDescriptor() { return std::exchange(descriptor_, -1); }

bool FileReplacement::commit() {
  if (temporaryPath_.empty()) {
    errno = refusal_.empty() ? ENOENT : EEXIST;
    return false;
  }
  // Something else may have taken the file's place while the content was written.
  const std::string kind = nonRegularKind(replaced_);
  if (!kind.empty()) {
    refusal_ = "it became " + kind + " while it was written";
    errno = EEXIST;
    return false;
  }
  if (std::rename(temporaryPath_.c_str(), replaced_.c_str()) != 0) return false;
  temporaryPath_.clear();
  return true;
}

std::string replacementRefusal(const std::string& target) {
  std::string refusal;
  resolveTarget(target, refusal);
  return refusal;
}
