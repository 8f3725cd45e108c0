// Memory that runs short on request: while a ScopedMemoryRoom lives, one of the process's memory limits (RLIMIT_DATA
// or RLIMIT_AS) stands the given bytes above what the process uses of it already, so that a reader asking for more
// fails (or refuses up front) instead of taking the machine's memory, whatever the machine has.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace testsupport {

class ScopedMemoryRoom {
 public:
  using Resource = decltype(RLIMIT_DATA);

  ScopedMemoryRoom(Resource resource, uint64_t bytes) : resource_(resource) {
    getrlimit(resource_, &saved_);
    // statm gives pages: the whole address space first, the data and stack sixth.
    std::ifstream statm("/proc/self/statm");
    uint64_t pages[6] = {};
    for (uint64_t& count : pages) statm >> count;
    const uint64_t used = (resource == RLIMIT_AS ? pages[0] : pages[5]) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    rlimit limited = saved_;
    limited.rlim_cur = static_cast<rlim_t>(used + bytes);
    setrlimit(resource_, &limited);
  }
  ~ScopedMemoryRoom() { setrlimit(resource_, &saved_); }
  ScopedMemoryRoom(const ScopedMemoryRoom&) = delete;
  ScopedMemoryRoom& operator=(const ScopedMemoryRoom&) = delete;

 private:
  Resource resource_;
  rlimit saved_{};
};

}  // namespace testsupport
