#include "utils/os/ExecutablePath.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#if defined(__APPLE__) && !defined(ZV_OS_LINUX)
#include <mach-o/dyld.h>

#include <cstdint>
#endif

namespace OS {

#if defined(ZV_OS_LINUX)

std::string executablePath(size_t room, size_t& needed) {
  std::vector<char> buffer(room);
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length < 0) return std::string();
  // readlink truncates silently: a result that fills the buffer may be cut short, and takes one byte more at least.
  if (static_cast<size_t>(length) >= room) {
    needed = room + 1;
    errno = ENAMETOOLONG;
    return std::string();
  }
  return std::string(buffer.data(), static_cast<size_t>(length));
}

#elif defined(__APPLE__)

// _NSGetExecutablePath: the path the program was started by; when it does not fit, it says the size it needs.
std::string executablePath(size_t room, size_t& needed) {
  std::vector<char> buffer(room);
  uint32_t size = static_cast<uint32_t>(room);
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) {
    needed = size;
    errno = ENAMETOOLONG;
    return std::string();
  }
  return std::string(buffer.data());
}

#else

// POSIX gives a program no way to learn its own path.
std::string executablePath(size_t, size_t&) {
  errno = ENOSYS;
  return std::string();
}

#endif

}  // namespace OS
