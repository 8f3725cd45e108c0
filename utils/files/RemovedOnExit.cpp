#include "utils/files/RemovedOnExit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "utils/files/FileSteps.h"
#include "utils/files/FileUtils.h"
#include "utils/files/HeldFolder.h"

namespace RemovedOnExit {

namespace {

// A path kept, with the folder it was made in where it was made through a handle.
struct Kept {
  Kind kind = Kind::File;
  HeldFolder folder;
  std::string name;
};

struct Standing {
  std::mutex mutex;
  std::map<std::string, Kept> paths;
  bool ending = false;
};

Standing& standing() {
  // Never destroyed: temporary folders of static lifetime outlive any order of static destruction.
  static Standing* list = new Standing;
  return *list;
}

// Through the folder it was made in where that is held, else by its path.
void removeQuietly(const std::string& path, const Kept& kept) {
  const bool held = kept.folder.isOpen();
  if (kept.kind == Kind::File) {
    held ? ::unlinkat(kept.folder.descriptor(), kept.name.c_str(), 0) : ::unlink(path.c_str());
    return;
  }
  if (kept.kind == Kind::EmptyFolder) {
    held ? ::unlinkat(kept.folder.descriptor(), kept.name.c_str(), AT_REMOVEDIR) : ::rmdir(path.c_str());
    return;
  }
  try {
    held ? (void)kept.folder.deleteFolder(kept.name) : FileUtils::deleteDirectoryRecursive(path);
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
  if (!path.empty()) list.paths.emplace(path, Kept{kind, HeldFolder(), std::string()});
  return path;
}

std::string make(Kind kind, int folder, const std::function<std::string(std::string& name)>& make) {
  Standing& list = standing();
  std::lock_guard<std::mutex> lock(list.mutex);
  if (list.ending) {
    errno = ECANCELED;
    return std::string();
  }
  // Taken before anything is made, so that nothing is made that could not be kept so.
  HeldFolder held = HeldFolder::copyOf(folder, std::string());
  if (!held.isOpen()) return std::string();
  std::string name;
  std::string path = make(name);
  if (!path.empty()) list.paths.emplace(path, Kept{kind, std::move(held), std::move(name)});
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
  Kept kept;
  {
    std::lock_guard<std::mutex> lock(list.mutex);
    const auto found = list.paths.find(path);
    if (found == list.paths.end()) return;
    // A handle of its own: an end at once meanwhile lets go of the list's.
    const HeldFolder& folder = found->second.folder;
    kept = {found->second.kind, folder.isOpen() ? HeldFolder::copyOf(folder.descriptor(), folder.path()) : HeldFolder(),
            found->second.name};
  }
  FileSteps::reached(FileSteps::Step::WhileRemoving, path);
  removeQuietly(path, kept);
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
  for (const auto& [path, kept] : list.paths)
    if (kept.kind != Kind::EmptyFolder) removeQuietly(path, kept);
  // A folder's path sorts before the paths in it: backwards, the deepest come first.
  for (auto kept = list.paths.rbegin(); kept != list.paths.rend(); ++kept)
    if (kept->second.kind == Kind::EmptyFolder) removeQuietly(kept->first, kept->second);
  list.paths.clear();
}

}  // namespace RemovedOnExit
