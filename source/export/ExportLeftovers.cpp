#include "source/export/ExportLeftovers.h"

#include "sdk/scene/SceneNodeMesh.h"
#include "source/HostStringConversion.h"
#include "source/export/SceneFileNames.h"
#include "utils/files/FileUtils.h"

#include <sys/stat.h>

namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Everything in the folder; nothing when it cannot be listed.
std::set<std::string> entriesOf(const HeldFolder& folder) {
  try {
    const std::vector<std::string> names = folder.names();
    return std::set<std::string>(names.begin(), names.end());
  } catch (const FileUtils::FileUtilsExcep&) {
    return {};
  }
}

void removeEntry(const HeldFolder& folder, const std::string& name) {
  try {
    folder.deleteEntry(name);
  } catch (const FileUtils::FileUtilsExcep&) {
    // What cannot be removed stays; the export's own failure is what the user is told.
  }
}

}  // namespace

ExportLeftovers::ExportLeftovers(const std::vector<std::string>& folders) {
  for (const std::string& path : folders) {
    Folder folder;
    folder.path = path;
    folder.existed = exists(path);
    if (folder.existed) {
      // Something else in the folder's place (a link to a folder too) is never written into.
      folder.itself = HeldFolder(path, false);
      if (folder.itself.isOpen()) folder.entries = entriesOf(folder.itself);
    } else {
      folder.holding = HeldFolder::holding(path, false, folder.name);
    }
    folders_.push_back(std::move(folder));
  }
}

void ExportLeftovers::remove() const {
  for (const Folder& folder : folders_) {
    if (!folder.existed) {
      if (folder.holding.isOpen()) {
        removeEntry(folder.holding, folder.name);
      } else if (folder.holding.whyNot().empty()) {
        // The folder it is made in was not there yet either: the export made it, and the walk finds it now.
        std::string name;
        const HeldFolder holding = HeldFolder::holding(folder.path, false, name);
        if (holding.isOpen()) removeEntry(holding, name);
      }
      continue;
    }
    if (!folder.itself.isOpen()) continue;
    for (const std::string& name : entriesOf(folder.itself))
      if (!folder.entries.count(name)) removeEntry(folder.itself, name);
  }
}

std::vector<std::string> exportFolders(const std::string& scenePath, const std::string& textureBaseName) {
  const std::string directory = FileUtils::getDirectory(scenePath);
  return {Zorvan::SceneNodeMesh::getMeshDirectory(Zorvan::String(directory), Zorvan::String(scenePath)).toStdString(),
          FileUtils::join(directory, toStdString(makeTextureFolderName(toHostString(textureBaseName))))};
}
