#include "utils/os/Processors.h"

#if defined(ZV_OS_LINUX)
#include <sched.h>

#include <cerrno>
#include <cstddef>
#endif

namespace OS {

#if defined(ZV_OS_LINUX)

// The calling thread's affinity mask: a process confined to some processors (taskset, a container's CPU set) sees
// only those.
unsigned processorsWeMayRunOn() {
  // A mask as large as the kernel's: start with room for 1024 processors and double while it asks for more.
  for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
    cpu_set_t* const mask = CPU_ALLOC(processors);
    if (!mask) return 0;
    const std::size_t bytes = CPU_ALLOC_SIZE(processors);
    const bool read = sched_getaffinity(0, bytes, mask) == 0;
    const int error = errno;
    const unsigned count = read ? unsigned(CPU_COUNT_S(bytes, mask)) : 0;
    CPU_FREE(mask);
    if (read || error != EINVAL) return count;
  }
  return 0;
}

#else

// POSIX has no affinity.
unsigned processorsWeMayRunOn() { return 0; }

#endif

}  // namespace OS
