#include "source/PzvmArchive.h"

#include "platform/host/BrowseFiles.h"
#include "platform/host/Console.h"
#include "source/HostStringConversion.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct Entry {
  zip_uint64_t index;
  std::vector<std::string> components;  // normalised, inside the destination
  bool directory;
};

// The entry's path split into components that stay inside the destination, or nothing when the path is
// absolute or climbs out of it.
std::optional<std::vector<std::string>> normalisedComponents(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty() || name[0] == '/') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // a drive letter
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") {
      if (components.empty()) return std::nullopt;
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

// What one extraction has made, so that a refused archive can take it away again: files in the order written,
// folders in the order made.
struct ExtractionTrace {
  std::vector<std::string> files;
  std::vector<std::string> folders;

  // Removes the files, then the folders innermost first (a folder that holds anything else stays).
  void undo() const {
    for (const std::string& file : files) ::unlink(file.c_str());
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ::rmdir(folder->c_str());
  }
};

bool makeFolder(const std::string& path, ExtractionTrace& trace) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    trace.folders.push_back(path);
    return true;
  }
  return errno == EEXIST;
}

// Makes every missing folder of the path; an existing component that is not a real folder (a file, or a link
// that could lead elsewhere) stops it.
bool makeFolders(const std::string& base, const std::vector<std::string>& components, size_t count,
                 ExtractionTrace& trace) {
  std::string path = base;
  for (size_t i = 0; i < count; ++i) {
    path += "/" + components[i];
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      continue;
    }
    if (!makeFolder(path, trace)) return false;
  }
  return true;
}

bool makeDestination(const std::string& destination, ExtractionTrace& trace) {
  std::string path;
  for (size_t i = 0; i <= destination.size(); ++i) {
    if (i == destination.size() || (destination[i] == '/' && i > 0)) {
      path = destination.substr(0, i);
      if (!makeFolder(path, trace)) return false;
    }
  }
  struct stat st {};
  return ::stat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies one entry's bytes into a new file; returns the bytes written, or nothing on a failure (and then
// sets overBudget when the entry would have gone past the budget).
std::optional<std::uint64_t> extractFile(zip_t* archive, const Entry& entry, const std::string& path,
                                         std::uint64_t budget, bool& overBudget) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> in(zip_fopen_index(archive, entry.index, 0), zip_fclose);
  if (!in) return std::nullopt;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  std::uint64_t total = 0;
  bool ok = true;
  char buffer[65536];
  for (;;) {
    zip_int64_t got = zip_fread(in.get(), buffer, sizeof(buffer));
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    total += std::uint64_t(got);
    if (total > budget) {
      overBudget = true;
      ok = false;
      break;
    }
    for (zip_int64_t done = 0; ok && done < got;) {
      ssize_t w = ::write(fd, buffer + done, size_t(got - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0)
        ok = false;
      else
        done += w;
    }
    if (!ok) break;
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return total;
}

// false when the archive is refused; a failure to write one entry only loses that entry.
bool extractArchive(const std::string& archivePath, const std::string& destination, const PzvmLimits& limits) {
  int error = 0;
  ZipArchive archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &error));
  if (!archive) return true;  // nothing extracted; the folder is looked through as it is

  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || std::uint64_t(count) > limits.maxEntries) return false;

  // Every entry is checked before anything is written, so a refused archive leaves no trace.
  std::vector<Entry> entries;
  std::uint64_t declared = 0;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name) return false;
    std::string name = st.name;
    auto components = normalisedComponents(name);
    if (!components) return false;
    if (isSymbolicLink(archive.get(), i)) continue;
    bool directory = name.back() == '/' || name.back() == '\\';
    if (components->empty()) {
      if (directory) continue;  // the destination itself
      return false;
    }
    if (st.valid & ZIP_STAT_SIZE) {
      declared += st.size;
      if (declared > limits.maxTotalBytes) return false;
    }
    entries.push_back({i, std::move(*components), directory});
  }

  ExtractionTrace trace;
  if (!makeDestination(destination, trace)) return true;
  std::uint64_t written = 0;
  for (const Entry& entry : entries) {
    size_t folders = entry.directory ? entry.components.size() : entry.components.size() - 1;
    if (!makeFolders(destination, entry.components, folders, trace) || entry.directory) continue;
    std::string path = destination;
    for (const std::string& c : entry.components) path += "/" + c;
    bool overBudget = false;
    auto bytes = extractFile(archive.get(), entry, path, limits.maxTotalBytes - written, overBudget);
    if (overBudget) {
      // An entry that unpacks to more than it declared refuses the archive: what it had written goes too.
      trace.undo();
      return false;
    }
    if (bytes) {
      written += *bytes;
      trace.files.push_back(path);
    }
  }
  return true;
}

// The material file is read as a file: a folder of that name, or a link that may lead anywhere, is none.
bool isRegularFileItself(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Filename unpackPzvmArchive(const Filename& archive, const Filename& destination, const PzvmLimits& limits) {
  std::string folder = toStdString(destination);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || !extractArchive(toStdString(archive), folder, limits)) return Filename();

  Filename found;
  BrowseFiles* browser = BrowseFiles::Alloc();
  browser->Init(destination);
  while (browser->GetNext()) {
    Filename entry = browser->GetFilename();
    GePrint(entry.GetString());
    if (entry.CheckSuffix("zvm") && isRegularFileItself(folder + "/" + toStdString(entry))) {
      found = destination + entry;
      break;
    }
  }
  BrowseFiles::Free(browser);
  return found;
}
