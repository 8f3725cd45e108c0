#include "tests/support/FailingReads.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

void makeReadsFail(const std::string& path) {
  // The system keeps the path with its links followed.
  char canonical[PATH_MAX];
  if (!::realpath(path.c_str(), canonical)) std::abort();
  std::vector<int> open;
  DIR* const listing = ::opendir("/proc/self/fd");
  if (!listing) std::abort();
  while (const dirent* entry = ::readdir(listing)) {
    char target[PATH_MAX];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length > 0 && std::string(target, size_t(length)) == canonical) open.push_back(std::atoi(entry->d_name));
  }
  ::closedir(listing);
  if (open.empty()) std::abort();
  // The process's own memory read from address 0, which nothing maps: the system answers every read with EIO.
  const int failing = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (failing < 0) std::abort();
  for (const int descriptor : open)
    if (::dup3(failing, descriptor, O_CLOEXEC) < 0) std::abort();
  ::close(failing);
}

}  // namespace testsupport
