#include "utils/files/HeldFolder.h"

#include "utils/files/FileIO.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FolderWalk.h"
#include "utils/os/FileLook.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

using FileUtils::FileUtilsExcep;

namespace {

bool deleteFolderTree(int parent, const std::string& name, const std::string& path);

// The names in the folder open as folder (path names it in messages), "." and ".." left out.
std::vector<std::string> namesIn(int folder, const std::string& path) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* const handle = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!handle) {
    const int error = errno;
    if (listing >= 0) ::close(listing);
    throw FileUtilsExcep("Failed to open dir '" + path + "': " + FileIO::systemReason(error));
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(handle))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  ::closedir(handle);
  return names;
}

// Deletes the entry name of the folder open as folder (path is the entry's own, for messages): a folder with
// everything in it, anything else as itself; one that is gone is no failure.
void deleteEntryIn(int folder, const std::string& name, const std::string& path) {
  if (!deleteFolderTree(folder, name, path) && errno != ENOENT && ::unlinkat(folder, name.c_str(), 0) != 0 &&
      errno != ENOENT)
    throw FileUtilsExcep("Failed to delete file '" + path + "': " + FileIO::systemReason(errno) + ".");
}

// Deletes the folder named name in parent with everything in it (path names it in messages), through handles: a
// link is removed as a link, and a folder is gone into only as the folder looked at, whatever takes its name
// meanwhile. False, with errno from the open, when name is no folder that opens as one (a file, a link, nothing).
bool deleteFolderTree(int parent, const std::string& name, const std::string& path) {
  const int folder = OS::openFolder(parent, name.c_str(), false);
  if (folder < 0) return false;
  try {
    for (const std::string& child : namesIn(folder, path)) deleteEntryIn(folder, child, FileUtils::join(path, child));
  } catch (...) {
    ::close(folder);
    throw;
  }
  ::close(folder);
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
    throw FileUtilsExcep("Failed to delete directory '" + path + "': " + FileIO::systemReason(errno) + ".");
  return true;
}

// Nothing stands there, or what does is no folder: no failure of a look.
bool noFolderThere(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EISDIR; }

}  // namespace

HeldFolder::HeldFolder(const std::string& path, bool followLast) {
  std::string name;
  HeldFolder parent = holding(path, followLast, name);
  if (!parent.isOpen() && parent.error_ == EISDIR) {
    // The root, or a path that ends in "..": a folder stands there, which has no name in a folder to walk to.
    parent.descriptor_ = OS::openFolder(AT_FDCWD, path.c_str(), true);
    parent.error_ = parent.isOpen() ? 0 : errno;
    if (!parent.isOpen()) parent.whyNot_ = FileIO::systemReason(errno);
    *this = std::move(parent);
  } else {
    *this = parent.isOpen() ? parent.folder(name) : std::move(parent);
  }
  path_ = path;
}

HeldFolder HeldFolder::holding(const std::string& path, bool followLast, std::string& name) {
  const FolderWalk walk(path, followLast);
  HeldFolder held;
  if (!walk.reached()) {
    held.error_ = walk.error();
    if (walk.refusal() != FolderWalk::Refusal::None)
      held.whyNot_ = walk.refusalText();
    else if (!noFolderThere(walk.error()))
      held.whyNot_ = FileIO::systemReason(walk.error());
    return held;
  }
  // The path's text before its last component, for messages.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash == 0 ? 1 : slash);
  held = copyOf(walk.folder(), folder);
  if (held.isOpen()) name = walk.name();
  return held;
}

HeldFolder HeldFolder::copyOf(int folder, std::string path) {
  HeldFolder held(::fcntl(folder, F_DUPFD_CLOEXEC, 0), std::move(path));
  if (!held.isOpen()) {
    held.error_ = errno;
    held.whyNot_ = FileIO::systemReason(errno);
  }
  return held;
}

HeldFolder::~HeldFolder() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      whyNot_(std::move(other.whyNot_)),
      error_(other.error_) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
    whyNot_ = std::move(other.whyNot_);
    error_ = other.error_;
  }
  return *this;
}

HeldFolder HeldFolder::folder(const std::string& name) const {
  const std::string path = FileUtils::join(path_, name);
  const int folder = OS::openFolder(descriptor_, name.c_str(), false);
  HeldFolder held(folder, path);
  if (folder < 0) {
    held.error_ = errno;
    if (!noFolderThere(errno)) held.whyNot_ = FileIO::systemReason(errno);
  }
  return held;
}

std::vector<std::string> HeldFolder::names() const { return namesIn(descriptor_, path_); }

void HeldFolder::deleteEntry(const std::string& name) const {
  deleteEntryIn(descriptor_, name, FileUtils::join(path_, name));
}

bool HeldFolder::deleteFolder(const std::string& name) const {
  return deleteFolderTree(descriptor_, name, FileUtils::join(path_, name));
}
