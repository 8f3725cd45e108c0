#include "utils/StickyFolders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace StickyFolders {

bool isShared(const struct stat& folder) { return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0; }

bool mayUse(const std::string& path, const struct stat& entry) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return false;
  return !isShared(info) || entry.st_uid == ::geteuid() || entry.st_uid == info.st_uid;
}

std::string otherUsersFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  if (!::realpath(folder.empty() ? "." : folder.c_str(), resolved)) return std::string();
  const std::string path(resolved);
  struct stat parent {};
  if (path == "/" || ::stat("/", &parent) != 0) return std::string();
  size_t end = 0;
  do {
    end = path.find('/', end + 1);
    const std::string step = path.substr(0, end);
    struct stat info {};
    if (::lstat(step.c_str(), &info) != 0) return std::string();
    if (isShared(parent) && info.st_uid != ::geteuid() && info.st_uid != parent.st_uid) return step;
    parent = info;
  } while (end != std::string::npos);
  return std::string();
}

std::string whyNotWrittenInto(const std::string& folder, const std::string& what) {
  const std::string other = otherUsersFolder(folder);
  if (other.empty()) return other;
  return "The " + what + " '" + folder + "' is not written into: '" + other +
         "' is a folder of another user in a shared sticky folder.";
}

}  // namespace StickyFolders
