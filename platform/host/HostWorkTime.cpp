#include "platform/host/HostWorkTime.h"

#include <time.h>

#include <atomic>

namespace {

std::atomic<long long> wallNanoseconds{0};
std::atomic<long long> cpuNanoseconds{0};

long long nanosecondsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

HostWorkTime hostWorkTime() {
  return HostWorkTime{double(wallNanoseconds.load()) * 1e-9, double(cpuNanoseconds.load()) * 1e-9};
}

HostWorkTimer::HostWorkTimer()
    : wallStart_(nanosecondsOf(CLOCK_MONOTONIC)), cpuStart_(nanosecondsOf(CLOCK_THREAD_CPUTIME_ID)) {}

HostWorkTimer::~HostWorkTimer() {
  wallNanoseconds += nanosecondsOf(CLOCK_MONOTONIC) - wallStart_;
  cpuNanoseconds += nanosecondsOf(CLOCK_THREAD_CPUTIME_ID) - cpuStart_;
}
