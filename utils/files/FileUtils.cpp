/*
 * Answers questions about paths, edits them as text, and makes, lists, moves and deletes what they
 * name through POSIX calls. Two ways of reaching the file system stand side by side: making a
 * folder and deleting a tree go through a walked, held parent folder, while the lookups, listing,
 * moves and single deletions hand the whole path to the system. makeFolder and makeFolders report
 * a failure as text, empty for success, and createDirIfDoesNotExist turns that text into an
 * exception. The functions share no state, so they need no order of calls.
 */
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

#include "utils/files/FolderWalk.h"
#include "utils/files/HeldFolder.h"
#include "utils/text/StringUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace FileUtils {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// stat follows links, so a link whose target is gone counts as missing. So does a path that stat
// cannot reach for another reason, such as a folder on the way that may not be searched.
bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string toFStreamPath(const std::string& path) { return path; }

std::string toPlatformSlashes(const std::string& path) {
  std::string result = path;
  StringUtils::replaceChar(result, '\\', '/');
  return result;
}

bool isPathAbsolute(const std::string& path) {
  // Only the colon in second place is tested, not the letter before it: "a:b" counts as absolute
  // too, so join() returns it without the folder and isPathSafe() refuses it.
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && isSeparator(path[0]);
}

std::string join(const std::string& dir, const std::string& path) {
  if (dir.empty() || isPathAbsolute(path)) return path;
  return dir + gPlatformDirSeparator + path;
}

std::string getDirectory(const std::string& path) {
  const std::string slashed = toPlatformSlashes(path);
  const std::string::size_type last = slashed.rfind('/');
  if (last == std::string::npos) return std::string();
  return slashed.substr(0, last);
}

std::string getFilename(const std::string& path) {
  const std::string::size_type last = path.find_last_of("/\\");
  if (last == std::string::npos) return path;
  return path.substr(last + 1);
}

std::string getCanonicalPath(const std::string& path) {
  // realpath writes into a buffer given by the caller without knowing its size; PATH_MAX bytes is
  // the least it requires.
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer))
    throw FileUtilsExcep("Failed to resolve path '" + path + "': " + FileIO::systemReason(errno) + ".");
  return std::string(buffer);
}

void createDir(const std::string& path) {
  // With false the last name is not looked up by the walk, so an entry already standing there
  // shows up as mkdirat's EEXIST and is thrown.
  const FolderWalk walk(path, false);
  if (!walk.reached()) {
    const std::string refusal = walk.refusalText();
    throw FileUtilsExcep("Failed to create directory '" + path +
                         "': " + (refusal.empty() ? FileIO::systemReason(walk.error()) : refusal));
  }
  // The umask decides who else may enter, as it decides who may read the files written into the folder.
  if (::mkdirat(walk.folder(), walk.name().c_str(), 0777) != 0)
    throw FileUtilsExcep("Failed to create directory '" + path + "': " + FileIO::systemReason(errno));
}

void createDirIfDoesNotExist(const std::string& path) {
  if (const std::string why = makeFolder(path); !why.empty())
    throw FileUtilsExcep("Failed to create directory '" + path + "': " + why);
}

std::string makeFolder(const std::string& path, bool* made) {
  if (made) *made = false;
  const FolderWalk walk(path, true);
  if (!walk.reached()) {
    if (walk.refusal() != FolderWalk::Refusal::None) return walk.refusalText();
    // The root, or a path that ends in "..": a folder stands there.
    return walk.error() == EISDIR ? std::string() : FileIO::systemReason(walk.error());
  }
  // A copy, because the second look below overwrites it when another process takes the name
  // between the walk and mkdirat.
  struct stat standing = walk.status();
  if (!walk.exists()) {
    // The umask decides who else may enter, as it decides who may read the files written into the folder.
    if (::mkdirat(walk.folder(), walk.name().c_str(), 0777) == 0) {
      if (made) *made = true;
      return {};
    }
    // Another process may have made it meanwhile.
    const int error = errno;
    // The second look may change errno, so the reason given is mkdirat's saved one. Links are not
    // followed here: a link that appeared meanwhile is reported as no folder, even if it leads to
    // one.
    if (error != EEXIST || ::fstatat(walk.folder(), walk.name().c_str(), &standing, AT_SYMLINK_NOFOLLOW) != 0)
      return FileIO::systemReason(error);
  }
  return S_ISDIR(standing.st_mode) ? std::string() : "something that is no folder is in its place";
}

// Tries the whole path first and climbs only on ENOENT, recognized by its text since makeFolder
// returns no number. With only "a" present, "a/b/c" fails, the call for "a/b" makes that folder,
// and the last line then makes "a/b/c". Folders made before a later failure stay.
std::string makeFolders(const std::string& path) {
  const std::string why = makeFolder(path);
  if (why != FileIO::systemReason(ENOENT)) return why;
  // A folder above is missing: made first, from the top down.
  std::string above = path;
  while (above.size() > 1 && above.back() == '/') above.pop_back();
  // Trailing slashes are gone by now; otherwise "a/b/" would be cut to "a/b", the same folder
  // again, instead of "a".
  const size_t slash = above.rfind('/');
  // Nothing is left above to make, which also ends the recursion.
  if (slash == std::string::npos || slash == 0) return why;
  above.resize(slash);
  if (const std::string whyNotAbove = makeFolders(above); !whyNotAbove.empty()) return whyNotAbove;
  return makeFolder(path);
}

void createDirsForPath(const std::string& path) {
  std::vector<std::string> components;
  splitDirectories(path, components);

  std::string accumulated;
  for (size_t i = 0; i < components.size(); ++i) {
    if (components[i].empty()) {
      // Only a leading separator means the root. A doubled separator further in is skipped, so that
      // "a//b/file" makes a and a/b and never a folder at the root.
      if (i == 0) accumulated = std::string(gPlatformDirSeparator);
      continue;
    }
    // The separator is added only after the check, so that the "C:" test sees the colon as the
    // last character. For "/a/b/file" the values checked are "/a" and "/a/b".
    accumulated += components[i];
    // A drive component such as "C:" is never created.
    if (!fileExists(accumulated) && !StringUtils::hasSuffix(accumulated, ":")) createDir(accumulated);
    accumulated += gPlatformDirSeparator;
  }
}

std::vector<std::string> getFilesInDir(const std::string& dir) {
  DIR* const handle = opendir(dir.c_str());
  if (!handle) throw FileUtilsExcep("Failed to open dir '" + dir + "': " + FileIO::systemReason(errno));

  std::vector<std::string> names;
  try {
    while (const dirent* entry = readdir(handle)) names.push_back(entry->d_name);
  } catch (...) {
    // Adding a name can throw when memory runs out, and the handle would then stay open.
    closedir(handle);
    throw;
  }
  closedir(handle);
  return names;
}

// remove() also deletes an empty directory, not just files.
void deleteFile(const std::string& path) {
  if (remove(path.c_str()) != 0)
    throw FileUtilsExcep("Failed to delete file '" + path + "': " + FileIO::systemReason(errno) + ".");
}

void deleteEmptyDir(const std::string& path) {
  if (rmdir(path.c_str()) != 0)
    throw FileUtilsExcep("Failed to delete directory '" + path + "': " + FileIO::systemReason(errno) + ".");
}

// A parent that is not open and gives no reason means there is nothing to delete, and the call
// returns quietly.
void deleteDirectoryRecursive(const std::string& path) {
  std::string name;
  const HeldFolder parent = HeldFolder::holding(path, false, name);
  if (parent.isOpen())
    parent.deleteFolder(name);
  else if (!parent.whyNot().empty())
    throw FileUtilsExcep("Failed to delete directory '" + path + "': " + parent.whyNot() + ".");
}

// rename replaces an existing file at dest without asking, and fails with EXDEV when the two paths
// lie on different file systems.
void moveFile(const std::string& src, const std::string& dest) {
  if (rename(src.c_str(), dest.c_str()) != 0)
    throw FileUtilsExcep("Failed to move file '" + src + "' to '" + dest + "': " + FileIO::systemReason(errno) + ".");
}

// An exact match wins before the folder is listed. Among names differing only by case, the first
// one the directory lists is taken.
std::string findPathIgnoringCase(const std::string& path) {
  const std::string slashed = toPlatformSlashes(path);
  if (fileExists(slashed)) return getCanonicalPath(slashed);

  const std::string dir = getDirectory(slashed);
  const std::vector<std::string> names = getFilesInDir(dir);
  const std::string wanted = StringUtils::toLowerCase(getFilename(slashed));
  for (const std::string& name : names)
    if (StringUtils::toLowerCase(name) == wanted) return getCanonicalPath(join(dir, name));

  throw FileUtilsExcep("Could not find file '" + path + "'");
}

void splitDirectories(const std::string& path, std::vector<std::string>& out) {
  out.clear();
  std::string component;
  for (const char c : path) {
    if (isSeparator(c)) {
      out.push_back(component);
      component.clear();
    } else {
      component += c;
    }
  }
}

bool isPathSafe(const std::string& path) {
  if (path.empty() || isPathAbsolute(path)) return false;

  std::vector<std::string> components;
  splitDirectories(path, components);
  // splitDirectories leaves out the text after the last separator, so it is added here; without it
  // "a/.." would pass. Only a whole component counts: "..a" is accepted.
  components.push_back(getFilename(path));
  for (const std::string& component : components)
    if (component == "..") return false;
  return true;
}

int countPathComponents(const std::string& path) {
  int count = 1;
  for (const char c : path)
    if (isSeparator(c)) ++count;
  return count;
}

std::string makeOSFriendlyFilename(const std::string& name) {
  std::string result;
  for (const char c : name) {
    // Ranges are compared directly rather than with isalnum, whose answer depends on the locale.
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '(' || c == ')' || c == '-' || c == '.' || c == '_';
    // The cast gives the same name whether plain char is signed or not: byte 0xE9 becomes "_-23",
    // and a slash becomes "_47".
    if (kept)
      result += c;
    else
      result.append("_").append(StringUtils::int32ToString(static_cast<signed char>(c)));
  }
  return result;
}

std::string padToTwoDigits(const std::string& text) {
  if (text.size() == 1) return "0" + text;
  return text;
}

std::string dayOfWeekName(int day) {
  static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  if (day < 0 || day > 6) return std::string();
  return names[day];
}

// Counts from 1, unlike tm_mon in struct tm, which needs one added first; dayOfWeekName counts
// from 0 as tm_wday does.
std::string monthName(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return std::string();
  return names[month - 1];
}

}  // namespace FileUtils
