// The process's peak resident memory, resettable, so that one run of one decoder can be measured on its own
// (Linux: /proc/self/clear_refs and VmHWM).
#pragma once

#include <cstdint>

namespace PeakMemory {

// Starts a new measurement: the peak is set back to the memory resident now. Returns that resident size.
uint64_t reset();
// The peak resident size since the last reset, in bytes.
uint64_t peak();

}  // namespace PeakMemory
