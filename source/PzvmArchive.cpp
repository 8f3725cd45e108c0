#include "source/PzvmArchive.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"
#include "utils/files/HeldFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// Why an archive is refused; thrown inside this file only.
struct Refusal {
  std::string reason;
};

struct Entry {
  zip_uint64_t index;
  std::string name;                     // as the archive gives it
  std::vector<std::string> components;  // normalised, inside the destination
  bool directory;
  std::uint64_t declaredSize;
};

std::string quoted(const std::string& name) { return "'" + name + "'"; }

std::string libzipText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// The entry's path split into components that stay inside the destination; refused when the path is absolute
// or climbs out of it.
std::vector<std::string> normalisedComponents(const std::string& entryName) {
  std::string name = entryName;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty()) throw Refusal{"an entry has no name"};
  if (name[0] == '/' || (name.size() >= 2 && name[1] == ':'))  // a drive letter
    throw Refusal{"the entry " + quoted(entryName) + " has an absolute path"};
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") {
      if (components.empty())
        throw Refusal{"the entry " + quoted(entryName) + " leads outside the folder it unpacks into"};
      components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.push_back(part);
    }
    start = end + 1;
  }
  return components;
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The archive opened from a regular file only: a FIFO would block the open, a folder is no archive.
ZipArchive openArchive(const std::string& path) {
  FILE* file = FileIO::openRegularFileForReading(path);
  if (!file) {
    const int reason = errno;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw Refusal{"it is not a regular file"};
    throw Refusal{"it cannot be opened: " + FileIO::systemReason(reason)};
  }
  const int descriptor = ::dup(fileno(file));
  std::fclose(file);
  if (descriptor < 0) throw Refusal{"it cannot be opened: " + FileIO::systemReason(errno)};
  int error = 0;
  zip_t* archive = zip_fdopen(descriptor, ZIP_RDONLY, &error);
  if (!archive) {
    ::close(descriptor);
    throw Refusal{"it cannot be read as a ZIP archive: " + libzipText(error)};
  }
  return ZipArchive(archive);
}

// Every entry checked before anything is written: the archive's paths, its count and the sizes it declares.
std::vector<Entry> checkedEntries(zip_t* archive, const PzvmLimits& limits, std::uint64_t& declaredTotal) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) throw Refusal{"its entries cannot be listed"};
  if (std::uint64_t(count) > limits.maxEntries)
    throw Refusal{"it holds " + std::to_string(count) + " entries, more than the " + std::to_string(limits.maxEntries) +
                  " an import unpacks"};
  std::vector<Entry> entries;
  declaredTotal = 0;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name)
      throw Refusal{"entry " + std::to_string(i + 1) + " cannot be read: " + zip_strerror(archive)};
    const std::string name = st.name;
    std::vector<std::string> components = normalisedComponents(name);
    if (isSymbolicLink(archive, i)) continue;
    const bool directory = name.back() == '/' || name.back() == '\\';
    if (components.empty()) {
      if (directory) continue;  // the destination itself
      throw Refusal{"the entry " + quoted(name) + " names no file"};
    }
    if (!(st.valid & ZIP_STAT_SIZE)) throw Refusal{"the entry " + quoted(name) + " declares no size"};
    const std::uint64_t size = directory ? 0 : st.size;
    declaredTotal += std::min<std::uint64_t>(size, UINT64_MAX - declaredTotal);
    entries.push_back({i, name, std::move(components), directory, size});
  }
  return entries;
}

// The folder itself or the nearest of its parents that exists.
std::string nearestExisting(std::string folder) {
  for (struct stat info{}; ::stat(folder.c_str(), &info) != 0;) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return ".";
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  return folder;
}

void checkRoom(std::uint64_t declaredTotal, const std::string& destination, const PzvmLimits& limits) {
  const std::string disk = nearestExisting(destination);
  const std::uint64_t freeBytes = limits.freeBytes(disk);
  const std::uint64_t allowed = std::min(limits.maxTotalBytes, freeBytes / 2);
  if (declaredTotal > allowed)
    throw Refusal{"its entries declare " + std::to_string(declaredTotal) + " bytes, more than the " +
                  std::to_string(allowed) + " an import may write (at most " + std::to_string(limits.maxTotalBytes) +
                  " bytes, and at most half of the " + std::to_string(freeBytes) + " bytes free on the disk of " +
                  quoted(disk) + ")"};
}

// What one unpacking has made, so that a refused archive can take it away again: the parents it made, its own
// folder (held open, with the folder it was made in), and the files and folders in it (relative to it) in the order
// made. Everything is made and removed through the folders' handles, so nothing put at their paths meanwhile (a
// link to another folder) leads the unpacking or its removal anywhere else.
struct ExtractionTrace {
  std::vector<std::string> parents;
  HeldFolder holding;  // the folder the own folder was made in
  std::string name;    // the own folder's name there
  HeldFolder own;
  std::vector<std::string> files;
  std::vector<std::string> folders;

  // Removes the files, then the folders innermost first (a folder that holds anything else stays).
  void undo() const {
    if (own.isOpen()) {
      for (const std::string& file : files) ::unlinkat(own.descriptor(), file.c_str(), 0);
      for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        ::unlinkat(own.descriptor(), folder->c_str(), AT_REMOVEDIR);
    }
    if (holding.isOpen() && !name.empty()) ::unlinkat(holding.descriptor(), name.c_str(), AT_REMOVEDIR);
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) {
      std::string last;
      const HeldFolder above = HeldFolder::holding(*parent, false, last);
      if (above.isOpen()) ::unlinkat(above.descriptor(), last.c_str(), AT_REMOVEDIR);
    }
  }
};

// Makes the folder at relative in the unpacking's own folder unless it is there: 0, or the system's reason (errno)
// when it cannot be made, EEXIST when something other than a folder is there (a link too).
int makeFolder(const std::string& relative, ExtractionTrace& trace) {
  if (::mkdirat(trace.own.descriptor(), relative.c_str(), 0777) == 0) {
    trace.folders.push_back(relative);
    return 0;
  }
  const int error = errno;
  struct stat there {};
  const bool folder =
      ::fstatat(trace.own.descriptor(), relative.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(there.st_mode);
  return error == EEXIST && folder ? 0 : error;
}

// The parents of destination made where missing, each as a write walks to it (see FolderWalk), then a folder that
// did not exist before: destination itself or the first free one of destination-2, destination-3 and so on, made
// exclusively in the folder that holds it, so two imports at once never share a folder, and held open.
std::string makeOwnFolder(const std::string& destination, ExtractionTrace& trace) {
  for (size_t i = 1; i < destination.size(); ++i) {
    if (destination[i] != '/') continue;
    const std::string parent = destination.substr(0, i);
    bool made = false;
    if (const std::string why = FileUtils::makeFolder(parent, &made); !why.empty())
      throw Refusal{"the folder " + quoted(parent) + " cannot be made: " + why};
    if (made) trace.parents.push_back(parent);
  }
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string folder = attempt == 1 ? destination : destination + "-" + std::to_string(attempt);
    std::string name;
    HeldFolder holding = HeldFolder::holding(folder, false, name);
    if (!holding.isOpen()) {
      const std::string why = holding.whyNot().empty() ? FileIO::systemReason(ENOENT) : holding.whyNot();
      throw Refusal{"the folder " + quoted(folder) + " cannot be made: " + why};
    }
    if (::mkdirat(holding.descriptor(), name.c_str(), 0777) == 0) {
      trace.holding = std::move(holding);
      trace.name = name;
      trace.own = trace.holding.folder(name);
      if (!trace.own.isOpen())
        throw Refusal{"the folder " + quoted(folder) + " cannot be opened: " +
                      (trace.own.whyNot().empty() ? "another process took its place" : trace.own.whyNot())};
      return folder;
    }
    if (errno != EEXIST)
      throw Refusal{"the folder " + quoted(folder) + " cannot be made: " + FileIO::systemReason(errno)};
  }
  throw Refusal{"no new folder can be made beside " + quoted(destination)};
}

// Folders below the own folder for the first count components, each made unless it is there as a folder made by
// this unpacking; base names the own folder in messages.
void makeFolders(const std::string& base, const Entry& entry, size_t count, ExtractionTrace& trace) {
  std::string relative;
  for (size_t i = 0; i < count; ++i) {
    relative += (i == 0 ? "" : "/") + entry.components[i];
    const int error = makeFolder(relative, trace);
    if (error == EEXIST) throw Refusal{"the entry " + quoted(entry.name) + " clashes with an earlier entry"};
    if (error != 0)
      throw Refusal{"the entry " + quoted(entry.name) + " cannot be unpacked: its folder " +
                    quoted(base + "/" + relative) + " cannot be made: " + FileIO::systemReason(error)};
  }
}

// Copies one entry's bytes into a new file at relative in the own folder (path names it in messages), at most the
// bytes it declares.
void extractFile(zip_t* archive, const Entry& entry, const std::string& relative, const std::string& path,
                 ExtractionTrace& trace) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> in(zip_fopen_index(archive, entry.index, 0), zip_fclose);
  if (!in) throw Refusal{"the entry " + quoted(entry.name) + " cannot be read: " + zip_strerror(archive)};
  const int fd =
      ::openat(trace.own.descriptor(), relative.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) throw Refusal{"the entry " + quoted(entry.name) + " clashes with an earlier entry"};
    throw Refusal{"the entry " + quoted(entry.name) + " cannot be written to " + quoted(path) + ": " +
                  FileIO::systemReason(errno)};
  }
  trace.files.push_back(relative);
  std::optional<Refusal> refusal;
  std::uint64_t total = 0;
  char buffer[65536];
  while (!refusal) {
    const zip_int64_t got = zip_fread(in.get(), buffer, sizeof(buffer));
    if (got < 0) {
      refusal = Refusal{"the entry " + quoted(entry.name) + " cannot be read: " + zip_file_strerror(in.get())};
      break;
    }
    if (got == 0) break;
    total += std::uint64_t(got);
    if (total > entry.declaredSize) {
      refusal = Refusal{"the entry " + quoted(entry.name) + " holds more than the " +
                        std::to_string(entry.declaredSize) + " bytes it declares"};
      break;
    }
    if (const int error = FileIO::writeAll(fd, buffer, size_t(got)); error != 0)
      refusal = Refusal{"the entry " + quoted(entry.name) + " cannot be written to " + quoted(path) + ": " +
                        FileIO::systemReason(error)};
  }
  if (::close(fd) != 0 && !refusal)
    refusal = Refusal{"the entry " + quoted(entry.name) + " cannot be written to " + quoted(path) + ": " +
                      FileIO::systemReason(errno)};
  if (refusal) throw *refusal;
}

// Unpacks into a folder of its own; what it made is in the trace, also when it throws.
std::string unpackArchive(const std::string& archivePath, const std::string& destination, const PzvmLimits& limits,
                          ExtractionTrace& trace) {
  ZipArchive archive = openArchive(archivePath);
  std::uint64_t declaredTotal = 0;
  const std::vector<Entry> entries = checkedEntries(archive.get(), limits, declaredTotal);
  checkRoom(declaredTotal, destination, limits);

  const std::string folder = makeOwnFolder(destination, trace);
  // A path longer than the system takes would only fail after every folder above it was made.
  for (const Entry& entry : entries) {
    size_t length = folder.size();
    for (const std::string& c : entry.components) length += 1 + c.size();
    if (length >= PATH_MAX)
      throw Refusal{"the entry " + quoted(entry.name) + " cannot be unpacked: its path in " + quoted(folder) +
                    " would be " + std::to_string(length) + " bytes long: " + FileIO::systemReason(ENAMETOOLONG)};
  }
  for (const Entry& entry : entries) {
    const size_t folders = entry.directory ? entry.components.size() : entry.components.size() - 1;
    makeFolders(folder, entry, folders, trace);
    if (entry.directory) continue;
    std::string relative;
    for (const std::string& c : entry.components) relative += (relative.empty() ? "" : "/") + c;
    extractFile(archive.get(), entry, relative, folder + "/" + relative, trace);
  }
  return folder;
}

// The material file is read as a file: a folder of that name, or a link that may lead anywhere, is none.
bool isRegularFileItself(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Filename firstMaterialFile(const Filename& folder) {
  const std::string folderPath = toStdString(folder);
  Filename found;
  BrowseFiles* browser = BrowseFiles::Alloc();
  browser->Init(folder);
  while (browser->GetNext()) {
    Filename entry = browser->GetFilename();
    GePrint(entry.GetString());
    if (entry.CheckSuffix("zvm") && isRegularFileItself(folderPath + "/" + toStdString(entry))) {
      found = folder + entry;
      break;
    }
  }
  BrowseFiles::Free(browser);
  return found;
}

}  // namespace

std::uint64_t freeBytesOnDiskOf(const std::string& folder) {
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) != 0) return 0;
  return std::uint64_t(disk.f_bavail) * std::uint64_t(disk.f_frsize);
}

PzvmUnpacking unpackPzvmArchive(const Filename& archive, const Filename& destination, const PzvmLimits& limits) {
  PzvmUnpacking result;
  std::string folder = toStdString(destination);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  ExtractionTrace trace;
  try {
    if (folder.empty()) throw Refusal{"there is no folder to unpack it into"};
    result.folder = Filename(toHostString(unpackArchive(toStdString(archive), folder, limits, trace)));
  } catch (const Refusal& refusal) {
    trace.undo();
    result.refusal = refusal.reason;
    return result;
  }
  result.materialFile = firstMaterialFile(result.folder);
  // An archive without a material file imports nothing, so nothing of it stays either.
  if (!result.materialFile.Content()) {
    trace.undo();
    result.folder = Filename();
  }
  return result;
}
