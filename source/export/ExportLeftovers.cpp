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

bool isFolderItself(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Everything in the folder; nothing when it cannot be listed.
std::set<std::string> entriesOf(const std::string& folder) {
  std::set<std::string> entries;
  try {
    for (const std::string& name : FileUtils::getFilesInDir(folder))
      if (name != "." && name != "..") entries.insert(name);
  } catch (const FileUtils::FileUtilsExcep&) {
  }
  return entries;
}

void removeEntry(const std::string& path) {
  try {
    if (isFolderItself(path))
      FileUtils::deleteDirectoryRecursive(path);
    else
      FileUtils::deleteFile(path);
  } catch (const FileUtils::FileUtilsExcep&) {
    // What cannot be removed stays; the export's own failure is what the user is told.
  }
}

}  // namespace

ExportLeftovers::ExportLeftovers(const std::vector<std::string>& folders) {
  for (const std::string& path : folders) {
    Folder folder{path, exists(path), isFolderItself(path), {}};
    if (folder.wasFolder) folder.entries = entriesOf(path);
    folders_.push_back(std::move(folder));
  }
}

void ExportLeftovers::remove() const {
  for (const Folder& folder : folders_) {
    if (!folder.existed) {
      removeEntry(folder.path);
      continue;
    }
    // Something else in the folder's place was never written into.
    if (!folder.wasFolder) continue;
    for (const std::string& name : entriesOf(folder.path))
      if (!folder.entries.count(name)) removeEntry(FileUtils::join(folder.path, name));
  }
}

std::vector<std::string> exportFolders(const std::string& scenePath, const std::string& textureBaseName) {
  const std::string directory = FileUtils::getDirectory(scenePath);
  return {Zorvan::SceneNodeMesh::getMeshDirectory(Zorvan::String(directory), Zorvan::String(scenePath)).toStdString(),
          FileUtils::join(directory, toStdString(makeTextureFolderName(toHostString(textureBaseName))))};
}
