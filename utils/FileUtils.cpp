#include "utils/FileUtils.h"

#include "utils/Exception.h"
#include "utils/MemMappedFile.h"
#include "utils/StringUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace FileUtils {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Type tests of the recursive delete look at the entry itself, never at a link's target.
bool isDirectoryNotFollowingLinks(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every whole-file writer goes through here: a file that cannot be opened, or whose bytes do not all reach the
// disk, throws with the system's reason instead of reporting success.
void writeBytes(const std::string& path, const char* data, size_t count) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file < 0) throw FileUtilsExcep("Could not open '" + path + "' for writing: " + systemReason(errno) + ".");
  int error = writeAll(file, data, count);
  if (::close(file) != 0 && error == 0) error = errno;
  if (error != 0) throw FileUtilsExcep("Write to '" + path + "' failed: " + systemReason(error) + ".");
}
template <class Container>
void readWholeFile(const std::string& path, Container& out) {
  try {
    const MemMappedFile file(path);
    out.resize(static_cast<size_t>(file.fileSize()));
    if (file.fileSize() > 0) std::memcpy(out.data(), file.fileData(), static_cast<size_t>(file.fileSize()));
  } catch (const Zorvan::Exception& e) {
    throw FileUtilsExcep("Could not open '" + path + "' for reading: " + e.what());
  }
}

}  // namespace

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
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) {
    const int error = errno;
    throw FileUtilsExcep("realpath failed.  errno: " + StringUtils::int32ToString(error));
  }
  return std::string(buffer);
}

void createDir(const std::string& path) {
  if (mkdir(path.c_str(), 0770) != 0)
    throw FileUtilsExcep("Failed to create directory '" + path + "': " + systemReason(errno));
}

void createDirIfDoesNotExist(const std::string& path) {
  if (!fileExists(path)) createDir(path);
}

void createDirsForPath(const std::string& path) {
  std::vector<std::string> components;
  splitDirectories(path, components);

  std::string accumulated;
  for (size_t i = 0; i < components.size(); ++i) {
    if (components[i].empty()) {
      // Only a leading separator means the root. A doubled separator further in is skipped, so that
      // "a//b/file" makes a and a/b and never a folder at the root.
      if (i == 0) accumulated = gPlatformDirSeparator;
      continue;
    }
    accumulated += components[i];
    // A drive component such as "C:" is never created.
    if (!fileExists(accumulated) && !StringUtils::hasSuffix(accumulated, ":")) createDir(accumulated);
    accumulated += gPlatformDirSeparator;
  }
}

std::vector<std::string> getFilesInDir(const std::string& dir) {
  DIR* const handle = opendir(dir.c_str());
  if (!handle) throw FileUtilsExcep("Failed to open dir '" + dir + "': " + systemReason(errno));

  std::vector<std::string> names;
  try {
    while (const dirent* entry = readdir(handle)) names.push_back(entry->d_name);
  } catch (...) {
    closedir(handle);
    throw;
  }
  closedir(handle);
  return names;
}

void deleteFile(const std::string& path) {
  if (remove(path.c_str()) != 0)
    throw FileUtilsExcep("Failed to delete file '" + path + "': " + systemReason(errno) + ".");
}

void deleteEmptyDir(const std::string& path) {
  if (rmdir(path.c_str()) != 0)
    throw FileUtilsExcep("Failed to delete directory '" + path + "': " + systemReason(errno) + ".");
}

void deleteDirectoryRecursive(const std::string& path) {
  if (!isDirectoryNotFollowingLinks(path)) return;

  for (const std::string& name : getFilesInDir(path)) {
    if (name == "." || name == "..") continue;
    const std::string child = join(path, name);
    if (isDirectoryNotFollowingLinks(child))
      deleteDirectoryRecursive(child);
    else
      deleteFile(child);
  }
  deleteEmptyDir(path);
}

void moveFile(const std::string& src, const std::string& dest) {
  if (rename(src.c_str(), dest.c_str()) != 0)
    throw FileUtilsExcep("Failed to move file '" + src + "' to '" + dest + "': " + systemReason(errno) + ".");
}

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

int64_t getFileSize(const std::string& path) {
  // Without blocking, so that a FIFO cannot hold the caller.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) throw FileUtilsExcep("File open failed: " + systemReason(errno) + ".");
  const off_t end = lseek(file, 0, SEEK_END);
  close(file);
  return static_cast<int64_t>(end);
}

void readEntireFile(const std::string& path, std::string& out) { readWholeFile(path, out); }

void readEntireFile(const std::string& path, std::vector<unsigned char>& out) { readWholeFile(path, out); }

void readEntireFileTextMode(const std::string& path, std::string& out) {
  std::ifstream file(toFStreamPath(path));
  if (!file.is_open()) throw FileUtilsExcep("could not open '" + path + "' for reading.");

  out.clear();
  std::string line;
  while (std::getline(file, line)) {
    out += line;
    out += '\n';
  }
}

void writeEntireFile(const std::string& path, const unsigned char* data, size_t count) {
  writeBytes(path, reinterpret_cast<const char*>(data), count);
}

void writeEntireFile(const std::string& path, const std::string& data) { writeBytes(path, data.data(), data.size()); }

void writeEntireFile(const std::string& path, const std::vector<unsigned char>& data) {
  writeEntireFile(path, data.data(), data.size());
}

void writeEntireFileTextMode(const std::string& path, const std::string& data) {
  writeBytes(path, data.data(), data.size());
}

void copyFile(const std::string& src, const std::string& dest) {
  std::vector<unsigned char> bytes;
  readEntireFile(src, bytes);
  writeEntireFile(dest, bytes);
}

FILE* openFile(const std::string& path, const std::string& mode) { return fopen(path.c_str(), mode.c_str()); }

void (*beforeOpeningForReading)(const std::string& path) = nullptr;

FILE* openRegularFileForReading(const std::string& path) {
  std::string whyNot;
  return openRegularFileForReading(path, whyNot);
}

FILE* openRegularFileForReading(const std::string& path, std::string& whyNot) {
  if (beforeOpeningForReading) beforeOpeningForReading(path);
  // Non-blocking, so that a FIFO without a writer cannot hold the open; the type is then taken from the open file
  // itself, so nothing can be swapped in between a check and the open.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    whyNot = systemReason(errno);
    return nullptr;
  }
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    whyNot = systemReason(errno);
  } else if (!S_ISREG(info.st_mode)) {
    whyNot = "it is " + kindOfFile(info.st_mode) + ", not a regular file";
  } else if (const int flags = fcntl(descriptor, F_GETFL);
             flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    whyNot = systemReason(errno);
  } else if (FILE* file = fdopen(descriptor, "rb")) {
    return file;
  } else {
    whyNot = systemReason(errno);
  }
  ::close(descriptor);
  return nullptr;
}

int writeAll(int file, const void* bytes, size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t wrote = ::write(file, next, count);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    next += wrote;
    count -= size_t(wrote);
  }
  return 0;
}

std::string systemReason(int error) { return std::generic_category().message(error); }

std::string kindOfFile(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a file of an unknown kind";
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
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '(' || c == ')' || c == '-' || c == '.' || c == '_';
    if (kept)
      result += c;
    else
      result += "_" + StringUtils::int32ToString(static_cast<signed char>(c));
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

std::string monthName(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return std::string();
  return names[month - 1];
}

}  // namespace FileUtils
