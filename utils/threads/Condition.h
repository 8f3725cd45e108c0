// A condition variable that owns no mutex: every wait names the Mutex the caller already holds.
#pragma once

#include <pthread.h>
#include <sys/time.h>

class Mutex;

class Condition {
 public:
  Condition();
  ~Condition();
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  // With waitForever set, blocks until woken and returns true. Otherwise returns true when woken before
  // waitSeconds have passed, false when the deadline passed (or the timed wait failed otherwise).
  bool wait(Mutex& heldMutex, bool waitForever, double waitSeconds);
  void notifyAll();
  // Kept for callers that reset the condition after emptying a queue; a condition variable carries no state.
  void resetToFalse() {}

  // Absolute deadline of a timed wait that starts at the wall-clock time `now`.
  static timespec deadlineAfter(const timeval& now, double waitSeconds);

 private:
  pthread_cond_t cond_;
};
