// Work held to fewer processors, as under taskset: while a ScopedAffinity lives, the calling thread (and every
// thread it starts) may run only on the first few processors of those it could run on before.
#pragma once

#include <sched.h>

#include <algorithm>

namespace testsupport {

class ScopedAffinity {
 public:
  explicit ScopedAffinity(unsigned processors) {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int cpu = 0; cpu < CPU_SETSIZE && granted_ < processors; ++cpu)
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &held);
        ++granted_;
      }
    if (granted_ == 0 || sched_setaffinity(0, sizeof held, &held) != 0) granted_ = 0;
  }
  ~ScopedAffinity() {
    if (granted_ > 0) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  ScopedAffinity(const ScopedAffinity&) = delete;
  ScopedAffinity& operator=(const ScopedAffinity&) = delete;

  // The processors the thread may run on now (fewer than asked on a smaller machine); 0 when it could not be held.
  unsigned processors() const { return granted_; }

 private:
  cpu_set_t saved_;
  unsigned granted_ = 0;
};

}  // namespace testsupport
