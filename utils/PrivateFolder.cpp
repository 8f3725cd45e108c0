#include "utils/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "utils/Exception.h"
#include "utils/FileUtils.h"

namespace {

// The folders that stand, for a process that ends at once. The lock is held while a folder is made or removed,
// so that one made at the moment of the end is either removed with the others or never made.
struct StandingFolders {
  std::mutex mutex;
  std::set<std::string> paths;
  bool ending = false;
};

StandingFolders& standing() {
  // Never destroyed: private folders of static lifetime outlive any order of static destruction.
  static StandingFolders* folders = new StandingFolders;
  return *folders;
}

void removeQuietly(const std::string& path) {
  try {
    FileUtils::deleteDirectoryRecursive(path);
  } catch (...) {
    // A file that cannot be removed stays behind in the private folder; nothing else can be done here.
  }
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix, const std::string& failureMessage) {
  const std::string pattern = FileUtils::join(parent, prefix + "XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  StandingFolders& folders = standing();
  std::lock_guard<std::mutex> lock(folders.mutex);
  const bool made = !folders.ending && ::mkdtemp(buffer.data()) != nullptr;
  if (!made) {
    const std::string reason = folders.ending ? "the process is ending" : std::generic_category().message(errno);
    std::string message = failureMessage;
    if (!message.empty() && message.back() == '.') message.pop_back();
    throw Zorvan::Exception(message + ": " + reason + ".");
  }
  path_ = buffer.data();
  folders.paths.insert(path_);
}

PrivateFolder::~PrivateFolder() {
  StandingFolders& folders = standing();
  std::lock_guard<std::mutex> lock(folders.mutex);
  removeQuietly(path_);
  folders.paths.erase(path_);
}

void removeEveryPrivateFolderForExit() {
  StandingFolders& folders = standing();
  std::lock_guard<std::mutex> lock(folders.mutex);
  folders.ending = true;
  for (const std::string& path : folders.paths) removeQuietly(path);
  folders.paths.clear();
}
