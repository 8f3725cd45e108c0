#include "utils/files/FileReplacement.h"

#include "utils/files/FileSteps.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/files/RemovedOnExit.h"
#include "utils/os/CreationMask.h"
#include "utils/os/FileExchange.h"
#include "utils/os/RandomBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// A name that no other process can foresee and take beforehand: 16 random hexadecimal digits. Empty, with errno
// set, when the system gives no random bytes.
std::string unforeseeableName() {
  unsigned char bytes[8];
  if (!OS::randomBytes(bytes, sizeof(bytes))) return std::string();
  static const char digits[] = "0123456789abcdef";
  std::string name = ".zvtmp";
  for (const unsigned char byte : bytes) {
    name += digits[byte >> 4];
    name += digits[byte & 15];
  }
  return name;
}

// A new name in the target's folder, created exclusively and readable by its owner only until the commit gives it
// its mode. It is a short hidden name of its own rather than the target's name with a suffix, so that a target
// whose name is close to the file system's limit can still be written; it is random, so that no other user can
// block the write by making the names it would take. It is kept for the end of the process with the folder's handle,
// so that one that ends at once removes it too, from that folder. Empty, with errno set, when none can be made.
std::string createTemporaryIn(int folder, const std::string& folderPath, std::string& name, int& descriptor) {
  return RemovedOnExit::make(RemovedOnExit::Kind::File, folder, [&](std::string& made) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      name = unforeseeableName();
      if (name.empty()) break;
      const int file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (file >= 0) {
        descriptor = file;
        made = name;
        return folderPath + name;
      }
      if (errno != EEXIST) break;
    }
    return std::string();
  });
}

// The process's umask; the usual one where the system cannot tell it without changing it.
mode_t currentUmask() {
  mode_t mask = 022;
  return OS::creationMask(mask) ? mask : mode_t(022);
}

// Why a user's tools would not write over the regular file name in folder (its status given): its mode keeps this
// user from writing it (EACCES), or its file system is read-only (EROFS); 0 when they would. A file that nobody
// may write (mode 0444) is refused to a privileged process too, for which the system checks no permission: its
// owner made it so to keep it.
int writeProtection(int folder, const std::string& name, const struct stat& file) {
  if ((file.st_mode & 0222) == 0) return EACCES;
  if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS)) return errno;
  return 0;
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

FileReplacement::FileReplacement(std::string target) : FileReplacement(std::move(target), true) {}

// The folder is walked as the folder of a name in it, which is never looked at nor used.
FileReplacement::FileReplacement(NewFileIn newFile)
    : FileReplacement(FileUtils::join(newFile.folder, "new file"), false) {}

FileReplacement::FileReplacement(std::string target, bool replacesTarget)
    : target_(std::move(target)), walk_(target_, replacesTarget) {
  if (!walk_.reached()) {
    refusal_ = walk_.refusalText();
    if (refusal_.empty()) failWith(walk_.error());
    return;
  }
  replaced_ = walk_.path();
  if (replacesTarget && walk_.exists()) {
    const struct stat& existing = walk_.status();
    const std::string where = walk_.followedLinks() ? "it leads to '" + replaced_ + "', which is " : "it is ";
    if (!S_ISREG(existing.st_mode)) {
      refusal_ = where + FileIO::kindOfFile(existing.st_mode) + ", not a regular file";
      return;
    }
    if (!walk_.mayUse(existing)) {
      refusal_ = where + "a file of another user in a shared sticky folder, which is not written over";
      return;
    }
    if (const int protection = writeProtection(walk_.folder(), walk_.name(), existing); protection != 0) {
      // errno too, as for a temporary file that cannot be made: a writer that takes no descriptor reads it.
      failWith(protection);
      return;
    }
  }
  const std::string folderPath = replaced_.substr(0, replaced_.size() - walk_.name().size());
  temporaryPath_ = createTemporaryIn(walk_.folder(), folderPath, temporaryName_, descriptor_);
  if (temporaryPath_.empty()) {
    error_ = errno;
    return;
  }
  kept_ = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  if (kept_ < 0 || ::fstat(kept_, &made_) != 0) failWith(errno);
}

FileReplacement::~FileReplacement() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (kept_ >= 0) ::close(kept_);
  // Only the file this write made is removed: another process may have moved something else to its name.
  if (!temporaryPath_.empty()) releaseTemporary(holdsNewFile(temporaryName_));
}

std::string FileReplacement::reason() const {
  if (!refusal_.empty()) return refusal_;
  return error_ != 0 ? FileIO::systemReason(error_) : std::string();
}

int FileReplacement::takeDescriptor() { return std::exchange(descriptor_, -1); }

bool FileReplacement::write(const void* bytes, size_t count) {
  // A replacement that could not make its temporary file keeps the reason why.
  if (descriptor_ < 0) return failWith(error_ != 0 ? error_ : EBADF);
  const int error = FileIO::writeAll(descriptor_, bytes, count);
  return error == 0 || failWith(error);
}

void FileReplacement::writeFailed(int error) { error_ = error != 0 ? error : EIO; }

bool FileReplacement::lookAt(const std::string& name, struct stat& there) const {
  return ::fstatat(walk_.folder(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FileReplacement::holdsNewFile(const std::string& name) const {
  struct stat there {};
  return lookAt(name, there) && sameFile(there, made_);
}

void FileReplacement::releaseTemporary(bool removeWhatIsThere) {
  if (removeWhatIsThere) ::unlinkat(walk_.folder(), temporaryName_.c_str(), 0);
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

bool FileReplacement::refuseAfterMoves(const std::string& what) {
  std::string refusal = "another process moved " + what + " at the same moment";
  struct stat left {};
  if (lookAt(temporaryName_, left)) refusal += "; what was taken out of its place is left as '" + temporaryPath_ + "'";
  releaseTemporary(false);
  return refuse(refusal);
}

// The rename cannot be made conditional on what it replaces, so the commit narrows the window instead: where the
// file system allows it, the new file is exchanged with what stands at the target, and what came out is
// compared with the file last looked at. Anything else (a FIFO put there between the look and the exchange) is
// exchanged back into its place and the commit refused. Each step checks that the new file is where the last one
// put it: when another process has moved it meanwhile, nothing at either name is this write's to remove, so both
// stay, and the refusal says where what was taken out of the target's place lies. What remains open: a move
// between a step's check and the next step is not seen.
bool FileReplacement::closeForCommit() {
  if (temporaryPath_.empty()) return refusal_.empty() ? failWith(error_ != 0 ? error_ : ENOENT) : refuse(refusal_);
  if (descriptor_ >= 0 && ::close(std::exchange(descriptor_, -1)) != 0 && error_ == 0) error_ = errno;
  return error_ == 0 || failWith(error_);
}

bool FileReplacement::refuseWithoutNewFile() {
  struct stat there {};
  const bool gone = !lookAt(temporaryName_, there);
  releaseTemporary(false);
  return refuse(std::string("its new content was ") + (gone ? "removed" : "moved away") +
                " by another process before it was put in place");
}

bool FileReplacement::commit() {
  if (!closeForCommit()) return false;
  const int folder = walk_.folder();
  const char* temporary = temporaryName_.c_str();
  const char* replaced = walk_.name().c_str();
  for (int look = 0; look < 3; ++look) {
    if (!holdsNewFile(temporaryName_)) return refuseWithoutNewFile();
    struct stat standing {};
    const bool exists = lookAt(walk_.name(), standing);
    if (!exists && errno != ENOENT) return failWith(errno);
    if (exists && !S_ISREG(standing.st_mode))
      return refuse("it became " + FileIO::kindOfFile(standing.st_mode) + " while it was written");
    if (exists && !walk_.mayUse(standing))
      return refuse("it became a file of another user in a shared sticky folder while it was written");
    if (const int error = exists ? writeProtection(folder, walk_.name(), standing) : 0) return failWith(error);
    if (!keepOwnerAndMode(kept_, exists ? &standing : nullptr)) return failWith(errno);
    FileSteps::reached(FileSteps::Step::BeforeRename, replaced_);

    int moved = exists ? OS::exchangeNames(folder, temporary, replaced)
                       : OS::renameWithoutReplacing(folder, temporary, replaced);
    if (moved != 0 && (errno == EEXIST || errno == ENOENT)) continue;  // it came or went meanwhile: look again
    if (moved != 0 && unsupported(errno)) {
      struct stat now {};
      const bool stillThere = lookAt(walk_.name(), now);
      if (stillThere != exists || (exists && !sameFile(now, standing))) continue;
      if (::renameat(folder, temporary, folder, replaced) != 0) return failWith(errno);
      releaseTemporary(false);
      return true;
    }
    if (moved != 0) return failWith(errno);
    if (!exists) {
      releaseTemporary(false);
      return true;
    }
    FileSteps::reached(FileSteps::Step::AfterExchange, replaced_);

    // The temporary name now holds what stood at the target, and the target the new file, unless another process
    // moved either meanwhile.
    if (!holdsNewFile(walk_.name())) return refuseAfterMoves("the new file away from its place");
    struct stat out {};
    if (!lookAt(temporaryName_, out)) {
      // What came out is gone already, and the new file stands in its place.
      releaseTemporary(false);
      return true;
    }
    if (sameFile(out, standing)) {
      releaseTemporary(true);
      return true;
    }
    FileSteps::reached(FileSteps::Step::BeforeExchangeBack, replaced_);
    if (OS::exchangeNames(folder, temporary, replaced) != 0) {
      // The new file stays in place; what took the target's place is left under the temporary name.
      const int error = errno;
      releaseTemporary(false);
      return failWith(error);
    }
    if (!holdsNewFile(temporaryName_)) return refuseAfterMoves("other files into its place");
    if (!S_ISREG(out.st_mode)) return refuse("it became " + FileIO::kindOfFile(out.st_mode) + " while it was written");
  }
  return refuse("it kept changing while it was written");
}

bool FileReplacement::commitAsNew(const std::string& name) {
  if (!closeForCommit()) return false;
  if (!holdsNewFile(temporaryName_)) return refuseWithoutNewFile();
  if (!keepOwnerAndMode(kept_, nullptr)) return failWith(errno);
  const int folder = walk_.folder();
  if (OS::renameWithoutReplacing(folder, temporaryName_.c_str(), name.c_str()) != 0) {
    if (errno == EEXIST) return false;
    if (!unsupported(errno)) return failWith(errno);
    // Without a rename that never replaces, the last look before the plain rename narrows the window.
    struct stat there {};
    if (lookAt(name, there)) {
      errno = EEXIST;
      return false;
    }
    if (errno != ENOENT) return failWith(errno);
    if (::renameat(folder, temporaryName_.c_str(), folder, name.c_str()) != 0) return failWith(errno);
  }
  releaseTemporary(false);
  return true;
}

std::string replacementProblem(const std::string& target) { return FileReplacement(target).reason(); }
