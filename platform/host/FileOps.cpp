#include "platform/host/FileOps.h"

#include "platform/host/HostPath.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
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
  if (S_ISDIR(st.st_mode) && (flags & HOST_FKILL_RECURSIVE)) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error ? FALSE : TRUE;
  }
  int rc = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
  return rc == 0 ? TRUE : FALSE;
}

Bool GeFCopyFile(const Filename& source, const Filename& destination, LONG flags) {
  if (!GeFExist(source) || !destination.Content()) return FALSE;
  if (!(flags & HOST_FCOPY_OVERWRITE) && (GeFExist(destination) || GeFExist(destination, TRUE))) return FALSE;
  std::ifstream in(HostPath(source), std::ios::binary);
  if (!in) return FALSE;
  const std::string to = HostPath(destination);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) return FALSE;
  // An empty source inserts nothing, which the stream would report as a failure.
  if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
  bool copied = !in.bad() && out.good();
  out.close();
  if (!copied || out.fail()) {
    ::unlink(to.c_str());
    return FALSE;
  }
  return TRUE;
}

Bool GeFCreateDir(const Filename& name) {
  if (!name.Content()) return FALSE;
  if (::mkdir(HostPath(name).c_str(), 0777) == 0) return TRUE;
  return errno == EEXIST ? GeFExist(name, TRUE) : FALSE;
}
