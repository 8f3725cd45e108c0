/*
 * Wraps a POSIX condition variable and turns a relative timeout into the absolute wall-clock
 * deadline that the timed wait takes.
 */
#include "utils/threads/Condition.h"

#include <cmath>

#include "utils/threads/Mutex.h"

Condition::Condition() { pthread_cond_init(&cond_, nullptr); }

Condition::~Condition() { pthread_cond_destroy(&cond_); }

void Condition::notifyAll() { pthread_cond_broadcast(&cond_); }

timespec Condition::deadlineAfter(const timeval& now, double waitSeconds) {
  double whole = 0.0;
  const double fraction = std::modf(waitSeconds, &whole);
  timespec deadline;
  deadline.tv_sec = now.tv_sec + static_cast<time_t>(whole);
  deadline.tv_nsec = static_cast<long>(fraction * 1000000000.0) + now.tv_usec * 1000L;
  // For a non-negative wait both parts are below one second, so one carry is enough: 1.75 s after
  // 10 s 500000 us gives 11 s and 1250000000 ns, which becomes 12 s and 250000000 ns.
  if (deadline.tv_nsec > 999999999L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return deadline;
}

bool Condition::wait(Mutex& heldMutex, bool waitForever, double waitSeconds) {
  if (waitForever) {
    pthread_cond_wait(&cond_, &heldMutex.nativeHandle());
    return true;
  }
  timeval now;
  gettimeofday(&now, nullptr);
  const timespec deadline = deadlineAfter(now, waitSeconds);
  return pthread_cond_timedwait(&cond_, &heldMutex.nativeHandle(), &deadline) == 0;
}
