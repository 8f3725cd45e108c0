// Loaded into another program of the build (LD_PRELOAD), holds its first rename into a folder or below it until
// the test lets it go, so that the test acts while a write is in hand: written whole, not yet committed, its
// folders made, however fast the program is. Armed by two variables of the program's environment:
//   ZV_HELD_RENAME_IN       the folder (its real path, made yet or not)
//   ZV_HELD_RENAME_RELEASE  a FIFO
// Held, the rename opens the FIFO to read, writes "held rename: <name>" on the program's standard error (which the
// test reads) and waits until a writer has opened the FIFO and closed it again. Built without
// sanitizers: it stands in front of the system's calls, as a system library would. Every other call goes through
// unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> heldOnce{false};

// Whether the descriptor is the armed folder or one below it, as the system keeps its path.
bool isArmedFolder(int folder) {
  const char* armed = std::getenv("ZV_HELD_RENAME_IN");
  if (!armed || heldOnce.load()) return false;
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  const size_t armedLength = std::strlen(armed);
  return std::strncmp(path, armed, armedLength) == 0 && (path[armedLength] == '\0' || path[armedLength] == '/');
}

void holdRenameOf(const char* name) {
  if (heldOnce.exchange(true)) return;
  const char* release = std::getenv("ZV_HELD_RENAME_RELEASE");
  // Open before the line is written, so that the test's release finds a reader.
  const int fifo = release ? ::open(release, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  char line[PATH_MAX + 32];
  const int length = std::snprintf(line, sizeof line, "held rename: %s\n", name);
  if (length > 0) static_cast<void>(::write(2, line, size_t(length) < sizeof line ? size_t(length) : sizeof line));
  if (fifo < 0) return;
  // A FIFO no writer has opened yet is not at its end: the wait lasts until the test's writer has come and gone.
  pollfd wait{fifo, POLLIN, 0};
  char bytes[64];
  while (::poll(&wait, 1, -1) >= 0 && !(wait.revents & POLLHUP) && ::read(fifo, bytes, sizeof bytes) != 0) {
  }
  ::close(fifo);
}

template <class Call>
Call next(const char* name) {
  return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  if (isArmedFolder(toFolder)) holdRenameOf(to);
  static const auto call = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  if (isArmedFolder(toFolder)) holdRenameOf(to);
  static const auto call = next<int (*)(int, const char*, int, const char*)>("renameat");
  return call(fromFolder, from, toFolder, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  if (isArmedFolder(toFolder)) holdRenameOf(to);
  static const auto call = next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return call(fromFolder, from, toFolder, to, flags);
}
