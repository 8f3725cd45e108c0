/*
 * Keeps two process-wide totals, wall seconds and thread CPU seconds, to which a timer adds its
 * own span when it is destroyed, so timers overlapping on several threads sum their wall time.
 */
#include "platform/host/HostWorkTime.h"

#include "utils/system/Clock.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<double> wallSeconds{0.0};
std::atomic<double> cpuSeconds{0.0};

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

HostWorkTime hostWorkTime() { return HostWorkTime{wallSeconds.load(), cpuSeconds.load()}; }

HostWorkTimer::HostWorkTimer() : wallStart_(wallNow()), cpuStart_(threadCpuSeconds()) {}

HostWorkTimer::~HostWorkTimer() {
  wallSeconds.fetch_add(wallNow() - wallStart_);
  cpuSeconds.fetch_add(threadCpuSeconds() - cpuStart_);
}
