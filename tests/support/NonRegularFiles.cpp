#include "tests/support/NonRegularFiles.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

void check(bool done, const std::string& what, const std::string& path) {
  if (!done) throw std::runtime_error("could not make " + what + " '" + path + "': " + std::strerror(errno));
}

void makeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  check(path.size() < sizeof(address.sun_path), "a socket (path too long)", path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  check(fd >= 0, "a socket", path);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  check(bound, "a socket", path);
}

}  // namespace

const std::vector<NonRegularKind>& nonRegularKinds() {
  static const std::vector<NonRegularKind> kinds = {{NonRegular::Folder, "folder"},
                                                    {NonRegular::Fifo, "FIFO"},
                                                    {NonRegular::Socket, "socket"},
                                                    {NonRegular::LinkToFifo, "link to a FIFO"}};
  return kinds;
}

void makeNonRegular(const std::string& path, NonRegular kind) {
  switch (kind) {
    case NonRegular::Folder:
      check(::mkdir(path.c_str(), 0777) == 0, "a folder", path);
      break;
    case NonRegular::Fifo:
      check(::mkfifo(path.c_str(), 0600) == 0, "a FIFO", path);
      break;
    case NonRegular::Socket:
      makeSocket(path);
      break;
    case NonRegular::LinkToFifo:
      makeNonRegular(path + ".fifo", NonRegular::Fifo);
      check(::symlink((path + ".fifo").c_str(), path.c_str()) == 0, "a link", path);
      break;
  }
}

std::string kindAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISREG(info.st_mode)) return "file";
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "FIFO";
  if (S_ISSOCK(info.st_mode)) return "socket";
  if (S_ISLNK(info.st_mode)) return "symbolic link";
  if (S_ISCHR(info.st_mode)) return "character device";
  return "other";
}

}  // namespace testsupport
