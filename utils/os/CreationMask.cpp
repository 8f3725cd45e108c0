#include "utils/os/CreationMask.h"

#if defined(ZV_OS_LINUX)
#include <fstream>
#include <string>
#endif

namespace OS {

#if defined(ZV_OS_LINUX)

bool creationMask(mode_t& mask) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) {
      mask = mode_t(std::stoul(line.substr(6), nullptr, 8) & 0777);
      return true;
    }
  return false;
}

#else

// POSIX reads the mask only by setting it.
bool creationMask(mode_t&) { return false; }

#endif

}  // namespace OS
