// A thread of this process seen asleep in the kernel (waiting on a lock, a condition, a join), for the tests that
// show a call blocks: they wait until the thread that made the call sleeps, or the call has returned after all,
// instead of giving it a while on the clock.
#pragma once

#include <sched.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// The calling thread's id, as /proc/self/task names it.
inline pid_t currentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// The id a started thread stores (from currentThreadId), once it has: yields until then.
inline pid_t awaitThreadId(const std::atomic<pid_t>& tid) {
  while (tid.load() == 0) sched_yield();
  return tid.load();
}

// The thread's state letter in /proc/self/task/<tid>/stat ('R' running, 'S' asleep, 'D' asleep and not to be
// woken by a signal, ...); 0 when it cannot be read.
inline char threadState(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // "tid (name) S ...": the name may hold blanks and parentheses; the state follows the last ')'.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// Yields until the thread sleeps or returned() holds. True when the thread was seen asleep while returned() still
// did not hold; false when the call returned (or the thread's state cannot be read).
template <class Returned>
bool awaitAsleep(pid_t tid, Returned returned) {
  for (;;) {
    if (returned()) return false;
    const char state = threadState(tid);
    if (state == 'S' || state == 'D') return !returned();
    if (state == 0) return false;
    sched_yield();
  }
}

}  // namespace testsupport
