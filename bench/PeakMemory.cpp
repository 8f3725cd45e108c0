/*
 * Measures resident memory through the kernel's per-process counters, opening the status file
 * afresh for each value.
 */
#include "PeakMemory.h"

#include <fstream>
#include <string>

namespace PeakMemory {

namespace {

uint64_t statusValue(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The colon keeps a key from matching a longer one. The kernel counts in kB, so "2048 kB" gives
  // 2097152.
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoull(line.substr(prefix.size())) * 1024;
  return 0;
}

}  // namespace

uint64_t reset() {
  // The temporary stream closes at the end of this statement, so the reset reaches the kernel
  // before the resident size is read.
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusValue("VmRSS");
}

uint64_t peak() { return statusValue("VmHWM"); }

}  // namespace PeakMemory
