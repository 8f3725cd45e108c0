#include "platform/host/FileOps.h"

#include "platform/host/HostPath.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

Bool GeFExist(const Filename& name, Bool isDirectory) {
  struct stat st {};
  if (!name.Content() || ::stat(HostPath(name).c_str(), &st) != 0) return FALSE;
  bool dir = S_ISDIR(st.st_mode);
  return (isDirectory ? dir : !dir) ? TRUE : FALSE;
}

Bool GeFKill(const Filename& name, LONG /*flags*/) {
  if (!name.Content()) return FALSE;
  std::string path = HostPath(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FALSE;
  int rc = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
  return rc == 0 ? TRUE : FALSE;
}

Bool GeFCreateDir(const Filename& name) {
  if (!name.Content()) return FALSE;
  if (::mkdir(HostPath(name).c_str(), 0777) == 0) return TRUE;
  return errno == EEXIST ? GeFExist(name, TRUE) : FALSE;
}
