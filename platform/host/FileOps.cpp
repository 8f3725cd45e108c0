#include "platform/host/FileOps.h"

#include "platform/host/HostPath.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

Bool GeFExist(const Filename& name, Bool isDirectory) {
  struct stat st {};
  if (!name.Content() || ::stat(HostPath(name).c_str(), &st) != 0) return FALSE;
  bool dir = S_ISDIR(st.st_mode);
  return (isDirectory ? dir : !dir) ? TRUE : FALSE;
}

Bool GeFKill(const Filename& name, LONG flags) {
  if (!name.Content()) return FALSE;
  std::string path = HostPath(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FALSE;
  if (S_ISDIR(st.st_mode) && (flags & FKILL_RECURSIVE)) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error ? FALSE : TRUE;
  }
  int rc = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
  return rc == 0 ? TRUE : FALSE;
}

Bool GeFCopyFile(const Filename& source, const Filename& destination, LONG flags) {
  if (!GeFExist(source) || !destination.Content()) return FALSE;
  if (!(flags & FCOPY_OVERWRITE) && (GeFExist(destination) || GeFExist(destination, TRUE))) return FALSE;
  // Only a regular file is read, looked at before it is opened; the copy is written through the one write path,
  // so that a copy that fails leaves what stood at the destination as it was.
  try {
    FileIO::copyFile(HostPath(source), HostPath(destination));
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

Bool GeFCreateDir(const Filename& name) {
  return name.Content() && FileUtils::makeFolder(HostPath(name)).empty() ? TRUE : FALSE;
}
