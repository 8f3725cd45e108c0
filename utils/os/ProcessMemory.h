// The memory this process holds now.
#pragma once

#include <cstdint>

namespace OS {

struct MemoryNow {
  uint64_t addressSpace = 0;  // bytes of address space mapped, what RLIMIT_AS bounds
  uint64_t data = 0;          // bytes of data and stack, what RLIMIT_DATA bounds
};

// False when the system keeps no such counters for a process; the caller then bounds by what it knows otherwise.
bool memoryNow(MemoryNow& now);

}  // namespace OS
