#include "tools/hostsim/OutputFolders.h"

#include "tools/hostsim/HostPaths.h"
#include "utils/files/FileUtils.h"
#include "utils/files/RemovedOnExit.h"

#include <unistd.h>

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;

OutputFolders::OutputFolders(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    std::error_code ec;
    // The path as it is made, its ".." components left to the system: the folder noted is the folder made.
    fs::path p = absoluteFromCurrentFolder(folder.string());
    if (!p.is_absolute()) continue;
    // A folder that cannot be looked at is no folder to make.
    for (; p.has_relative_path() && fs::status(p, ec).type() == fs::file_type::not_found; p = p.parent_path())
      if (p.filename() != ".." && std::find(absent_.begin(), absent_.end(), p.string()) == absent_.end())
        absent_.push_back(p.string());
  }
  // A folder's path sorts before the paths in it.
  std::sort(absent_.begin(), absent_.end(), std::greater<>());
  for (const std::string& path : absent_) RemovedOnExit::make(RemovedOnExit::Kind::EmptyFolder, [&] { return path; });
}

OutputFolders::~OutputFolders() {
  for (const std::string& path : absent_) RemovedOnExit::forget(path);
}

std::string OutputFolders::make(const fs::path& folder) { return FileUtils::makeFolders(folder.string()); }

void OutputFolders::removeEmpty() const {
  // Only an empty folder is removed: rmdir refuses any other.
  for (const std::string& path : absent_) ::rmdir(path.c_str());
}
