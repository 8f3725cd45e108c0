#include "utils/os/ProcessMemory.h"

#if defined(ZV_OS_LINUX)
#include <unistd.h>

#include <fstream>
#elif defined(__APPLE__)
#include <mach/mach.h>
#endif

namespace OS {

#if defined(ZV_OS_LINUX)

bool memoryNow(MemoryNow& now) {
  // statm gives pages: the whole address space first, the data and stack sixth.
  std::ifstream statm("/proc/self/statm");
  uint64_t addressSpace = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
  if (!(statm >> addressSpace >> resident >> shared >> text >> library >> data)) return false;
  const uint64_t pageSize = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  now.addressSpace = addressSpace * pageSize;
  now.data = data * pageSize;
  return true;
}

#elif defined(__APPLE__)

// task_info(mach_task_self(), MACH_TASK_BASIC_INFO): the task's virtual size. It counts for the data too, which
// it holds: the room left under either limit is never overstated.
bool memoryNow(MemoryNow& now) {
  mach_task_basic_info_data_t info{};
  mach_msg_type_number_t count = MACH_TASK_BASIC_INFO_COUNT;
  if (task_info(mach_task_self(), MACH_TASK_BASIC_INFO, reinterpret_cast<task_info_t>(&info), &count) != KERN_SUCCESS)
    return false;
  now.addressSpace = now.data = info.virtual_size;
  return true;
}

#else

// POSIX has no counter of a process's memory now (getrusage gives only its peak).
bool memoryNow(MemoryNow&) { return false; }

#endif

}  // namespace OS
