/*
 * Runs one shared body on several POSIX threads, keeping each handle until joinAll has waited for
 * it.
 */
#include "utils/WorkerThreads.h"

#include <new>

unsigned WorkerThreads::start(unsigned count) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return 0;
  pthread_attr_setstacksize(&attributes, stackBytes);
  unsigned started = 0;
  try {
    // Reserved before any thread starts, so push_back cannot throw and lose a running thread's
    // handle.
    threads_.reserve(threads_.size() + count);
    for (; started < count; ++started) {
      pthread_t thread;
      if (pthread_create(&thread, &attributes, &WorkerThreads::run, this) != 0) break;
      threads_.push_back(thread);
    }
  } catch (const std::bad_alloc&) {
    // No room to keep more handles: the threads started so far do the work.
  }
  pthread_attr_destroy(&attributes);
  return started;
}

void WorkerThreads::joinAll() {
  for (const pthread_t thread : threads_) pthread_join(thread, nullptr);
  // A handle may be joined only once, and the destructor calls joinAll again.
  threads_.clear();
}

// An exception escaping body_ terminates the program.
void* WorkerThreads::run(void* self) noexcept {
  static_cast<WorkerThreads*>(self)->body_();
  return nullptr;
}
