#include "utils/files/RemovedOnExit.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "utils/files/FileSteps.h"
#include "utils/files/FileUtils.h"

namespace RemovedOnExit {

namespace {

struct Standing {
  std::mutex mutex;
  std::map<std::string, Kind> paths;
  bool ending = false;
};

Standing& standing() {
  // Never destroyed: temporary folders of static lifetime outlive any order of static destruction.
  static Standing* list = new Standing;
  return *list;
}

void removeQuietly(const std::string& path, Kind kind) {
  if (kind == Kind::File) {
    ::unlink(path.c_str());
    return;
  }
  if (kind == Kind::EmptyFolder) {
    ::rmdir(path.c_str());
    return;
  }
  try {
    FileUtils::deleteDirectoryRecursive(path);
  } catch (...) {
    // A file that cannot be removed stays behind in the folder; nothing else can be done here.
  }
}

}  // namespace

std::string make(Kind kind, const std::function<std::string()>& make) {
  Standing& list = standing();
  std::lock_guard<std::mutex> lock(list.mutex);
  if (list.ending) {
    errno = ECANCELED;
    return std::string();
  }
  std::string path = make();
  if (!path.empty()) list.paths.emplace(path, kind);
  return path;
}

bool listLockedForTesting() {
  Standing& list = standing();
  if (!list.mutex.try_lock()) return true;
  list.mutex.unlock();
  return false;
}

// A path stays in the list while it is removed, so that an end at that moment removes it too; the removal itself
// runs outside the lock, so that a large folder holds up neither an end at once nor the other writes.
void remove(const std::string& path) {
  Standing& list = standing();
  Kind kind;
  {
    std::lock_guard<std::mutex> lock(list.mutex);
    const auto kept = list.paths.find(path);
    if (kept == list.paths.end()) return;
    kind = kept->second;
  }
  FileSteps::reached(FileSteps::Step::WhileRemoving, path);
  removeQuietly(path, kind);
  std::lock_guard<std::mutex> lock(list.mutex);
  list.paths.erase(path);
}

void forget(const std::string& path) {
  Standing& list = standing();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.paths.erase(path);
}

void removeEverythingForExit() {
  Standing& list = standing();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.ending = true;
  for (const auto& [path, kind] : list.paths)
    if (kind != Kind::EmptyFolder) removeQuietly(path, kind);
  // A folder's path sorts before the paths in it: backwards, the deepest come first.
  for (auto kept = list.paths.rbegin(); kept != list.paths.rend(); ++kept)
    if (kept->second == Kind::EmptyFolder) removeQuietly(kept->first, kept->second);
  list.paths.clear();
}

}  // namespace RemovedOnExit
