#include "utils/os/FileLook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace OS {

#if defined(ZV_OS_LINUX)

// O_PATH handles: they open nothing, and fstat, the *at calls and readlinkat(handle, "") reach what they hold.

int openFolder(int folder, const char* name, bool followLink) {
  return ::openat(folder, name, O_PATH | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

FileLook::FileLook(int folder, const char* name, bool followLink)
    : folder_(folder), name_(name), followLink_(followLink) {
  handle_ = ::openat(folder, name, O_PATH | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (handle_ < 0 || ::fstat(handle_, &status_) != 0) error_ = errno;
}

FileLook::~FileLook() {
  if (handle_ >= 0) ::close(handle_);
}

int FileLook::open(int flags) const {
  // The handle opened again through /proc; without /proc, the name.
  const int descriptor = ::open(("/proc/self/fd/" + std::to_string(handle_)).c_str(), flags | O_CLOEXEC);
  if (descriptor >= 0 || errno != ENOENT) return descriptor;
  return ::openat(folder_, name_.c_str(), flags | O_CLOEXEC | (followLink_ ? 0 : O_NOFOLLOW));
}

int FileLook::takeFolder() {
  if (!S_ISDIR(status_.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  const int folder = handle_;
  handle_ = -1;
  return folder;
}

ssize_t FileLook::readLink(char* text, size_t size) const { return ::readlinkat(handle_, "", text, size); }

#else

// POSIX offers no handle that opens nothing: the name is looked at and used again, and what is used is checked
// against the look. A folder that may be searched but not read opens only where the system has O_SEARCH.
namespace {

#ifdef O_SEARCH
constexpr int folderAccess = O_SEARCH;
#else
constexpr int folderAccess = O_RDONLY;
#endif

bool sameThing(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int openFolder(int folder, const char* name, bool followLink) {
  return ::openat(folder, name, folderAccess | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

FileLook::FileLook(int folder, const char* name, bool followLink)
    : folder_(folder), name_(name), followLink_(followLink) {
  if (::fstatat(folder, name, &status_, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0) error_ = errno;
}

FileLook::~FileLook() = default;

int FileLook::open(int flags) const {
  return ::openat(folder_, name_.c_str(), flags | O_CLOEXEC | (followLink_ ? 0 : O_NOFOLLOW));
}

int FileLook::takeFolder() {
  const int folder = openFolder(folder_, name_.c_str(), followLink_);
  if (folder < 0) return -1;
  struct stat opened {};
  if (::fstat(folder, &opened) == 0 && sameThing(opened, status_)) return folder;
  const int error = opened.st_ino == 0 ? errno : EAGAIN;
  ::close(folder);
  errno = error;
  return -1;
}

ssize_t FileLook::readLink(char* text, size_t size) const {
  // A link's text never changes: the one still standing at the name after the read is the one read. A link that
  // took the place of the one looked at shows by its inode, or by its length where the file system gave it the
  // same inode number again.
  const ssize_t length = ::readlinkat(folder_, name_.c_str(), text, size);
  if (length < 0) return -1;
  struct stat after {};
  if (::fstatat(folder_, name_.c_str(), &after, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(after.st_mode) ||
      !sameThing(after, status_) || after.st_size != status_.st_size ||
      (size_t(length) < size && length != status_.st_size)) {
    errno = EAGAIN;
    return -1;
  }
  return length;
}

#endif

}  // namespace OS
