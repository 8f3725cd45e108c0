#include "utils/FileReplacement.h"

#include "utils/FileUtils.h"
#include "utils/RemovedOnExit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

void (*FileReplacement::beforeRename)(const std::string& replaced) = nullptr;

namespace {

// The folder part of a path, with its final slash; empty for a name in the working folder.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name beside the target that no other writer (in this process or another) picks, created exclusively and
// readable by its owner only until the commit gives it its mode. It is a short hidden name of its own rather
// than the target's name with a suffix, so that a target whose name is close to the file system's limit can
// still be written. It is kept for the end of the process, so that one that ends at once removes it too.
std::string createTemporaryBeside(const std::string& target, int& descriptor) {
  return RemovedOnExit::make(RemovedOnExit::Kind::File, [&] {
    static std::atomic<uint64_t> sequence{0};
    const std::string folder = folderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = folder + ".zvtmp" + std::to_string(getpid()) + "-" +
                                    std::to_string(sequence.fetch_add(1, std::memory_order_relaxed));
      const int file = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (file >= 0) {
        descriptor = file;
        return candidate;
      }
      if (errno != EEXIST) break;
    }
    return std::string();
  });
}

// The process's umask, read without changing it (umask() would change it for every thread for a moment).
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::stoul(line.substr(6), nullptr, 8) & 0777);
  return 022;
}

// What stands at path, unless it is a regular file or nothing: "a FIFO" and so on.
std::string nonRegularKind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::string();
  return FileUtils::kindOfFile(info.st_mode);
}

// Whether the system would follow the link (its own status given) at path: in a sticky folder that everyone may
// write to, only a link of this user or of the folder's owner, so that a link another user plants in /tmp
// cannot send a write onto a file of ours.
bool wouldFollow(const std::string& path, const struct stat& link) {
  const std::string folder = folderOf(path);
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
  const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

// The file a symbolic link at path names, through every further link (a relative link counts from the folder
// the link lies in); path itself when it is no link. Empty, with the refusal, when the links go on longer than
// the system follows or one of them would not be followed.
std::string followLinks(std::string path, std::string& refusal) {
  for (int hop = 0; hop <= 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (!wouldFollow(path, info)) {
      refusal = (hop == 0 ? std::string("it is") : "it leads to '" + path + "', which is") +
                " a symbolic link of another user in a shared sticky folder, which is not followed";
      return std::string();
    }
    char named[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), named, sizeof(named));
    if (length <= 0 || size_t(length) >= sizeof(named)) break;
    const std::string link(named, size_t(length));
    path = link[0] == '/' ? link : folderOf(path) + link;
  }
  refusal = "its symbolic links lead on without end";
  return std::string();
}

// The file to replace for target, or why there is none.
std::string resolveTarget(const std::string& target, std::string& refusal) {
  const std::string replaced = followLinks(target, refusal);
  if (replaced.empty()) return replaced;
  const std::string kind = nonRegularKind(replaced);
  if (!kind.empty())
    refusal = replaced == target ? "it is " + kind + ", not a regular file"
                                 : "it leads to '" + replaced + "', which is " + kind + ", not a regular file";
  return refusal.empty() ? replaced : std::string();
}

// Gives the new file (open as file) what the replaced one had: its owner and group where the process may, and
// its permission bits; without a replaced file, a new file's usual mode. The set-id bits are not carried over,
// and when the group cannot be kept the group's bits go too, so that the file's content never reaches a group
// that could not read it before.
bool keepOwnerAndMode(int file, const struct stat* replaced) {
  if (!replaced) return ::fchmod(file, 0666 & ~currentUmask()) == 0;
  if (::fchown(file, replaced->st_uid, replaced->st_gid) != 0) (void)::fchown(file, uid_t(-1), replaced->st_gid);
  struct stat made {};
  if (::fstat(file, &made) != 0) return false;
  const mode_t mode = replaced->st_mode & (made.st_gid == replaced->st_gid ? 0777 : 0707);
  return ::fchmod(file, mode) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The exchange and the exclusive rename are missing on some file systems; the plain rename is all there is then.
bool unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {
  replaced_ = resolveTarget(target_, refusal_);
  if (!refusal_.empty()) return;
  temporaryPath_ = createTemporaryBeside(replaced_, descriptor_);
  if (temporaryPath_.empty()) {
    error_ = errno;
    return;
  }
  kept_ = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  if (kept_ < 0) failWith(errno);
}

FileReplacement::~FileReplacement() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (kept_ >= 0) ::close(kept_);
  if (!temporaryPath_.empty()) RemovedOnExit::remove(temporaryPath_);
}

std::string FileReplacement::reason() const {
  if (!refusal_.empty()) return refusal_;
  return error_ != 0 ? FileUtils::systemReason(error_) : std::string();
}

int FileReplacement::takeDescriptor() { return std::exchange(descriptor_, -1); }

bool FileReplacement::write(const void* bytes, size_t count) {
  if (descriptor_ < 0) return failWith(EBADF);
  const int error = FileUtils::writeAll(descriptor_, bytes, count);
  return error == 0 || failWith(error);
}

void FileReplacement::writeFailed(int error) { error_ = error != 0 ? error : EIO; }

void FileReplacement::releaseTemporary(bool removeWhatIsThere) {
  if (removeWhatIsThere)
    RemovedOnExit::remove(temporaryPath_);
  else
    RemovedOnExit::forget(temporaryPath_);
  temporaryPath_.clear();
}

bool FileReplacement::failWith(int error) {
  error_ = error;
  errno = error;
  return false;
}

bool FileReplacement::refuse(std::string refusal) {
  refusal_ = std::move(refusal);
  errno = EEXIST;
  return false;
}

// The rename cannot be made conditional on what it replaces, so the commit narrows the window instead: where the
// file system allows it, the new file is exchanged with what stands at the target, and what came out is
// compared with the file last looked at. Anything else (a FIFO put there between the look and the exchange) is
// exchanged back into its place and the commit refused. What remains open: for that moment the new file stands
// at the target, and a second swap between the two exchanges is not seen.
bool FileReplacement::commit() {
  if (temporaryPath_.empty()) return refusal_.empty() ? failWith(error_ != 0 ? error_ : ENOENT) : refuse(refusal_);
  if (error_ != 0) return failWith(error_);
  const char* temporary = temporaryPath_.c_str();
  const char* replaced = replaced_.c_str();
  for (int look = 0; look < 3; ++look) {
    struct stat standing {};
    const bool exists = ::lstat(replaced, &standing) == 0;
    if (!exists && errno != ENOENT) return failWith(errno);
    if (exists && !S_ISREG(standing.st_mode))
      return refuse("it became " + FileUtils::kindOfFile(standing.st_mode) + " while it was written");
    if (!keepOwnerAndMode(kept_, exists ? &standing : nullptr)) return failWith(errno);
    if (beforeRename) beforeRename(replaced_);

    int moved = ::renameat2(AT_FDCWD, temporary, AT_FDCWD, replaced, exists ? RENAME_EXCHANGE : RENAME_NOREPLACE);
    if (moved != 0 && (errno == EEXIST || errno == ENOENT)) continue;  // it came or went meanwhile: look again
    if (moved != 0 && unsupported(errno)) {
      struct stat now {};
      const bool stillThere = ::lstat(replaced, &now) == 0;
      if (stillThere != exists || (exists && !sameFile(now, standing))) continue;
      if (::rename(temporary, replaced) != 0) return failWith(errno);
      releaseTemporary(false);
      return true;
    }
    if (moved != 0) return failWith(errno);
    if (!exists) {
      releaseTemporary(false);
      return true;
    }

    // The temporary name now holds what stood at the target.
    struct stat out {};
    if (::lstat(temporary, &out) == 0 && sameFile(out, standing)) {
      releaseTemporary(true);
      return true;
    }
    if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, replaced, RENAME_EXCHANGE) != 0) {
      // The new file stays in place; what took the target's place is left under the temporary name.
      const int error = errno;
      releaseTemporary(false);
      return failWith(error);
    }
    if (!S_ISREG(out.st_mode))
      return refuse("it became " + FileUtils::kindOfFile(out.st_mode) + " while it was written");
  }
  return refuse("it kept changing while it was written");
}

std::string replacementProblem(const std::string& target) { return FileReplacement(target).reason(); }
