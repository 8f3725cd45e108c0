// A reference-counted POSIX thread whose body is the virtual run().
//
// While the thread runs it holds a reference to its own object, so the object lives at least until run() has returned,
// and a thread whose owners have all let go deletes its object itself.
#pragma once

#include <pthread.h>

#include <atomic>
#include <string>

#include "utils/refcounting/ThreadSafeRefCounted.h"

class MyThreadExcep {
 public:
  explicit MyThreadExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

class MyThread : public ThreadSafeRefCounted {
 public:
  MyThread();
  // Detaches a thread that was launched and never joined, so its resources are freed when it ends.
  ~MyThread() override;

  virtual void run() = 0;

  // Starts run() on a new thread. Throws MyThreadExcep when the thread cannot be created; the object then
  // stays valid and its count is what it was before the call.
  void launch();
  // Waits for the thread to end. Call it once, on a launched thread, from another thread.
  void join();
  // Priorities are fixed when a POSIX thread is created, so this always throws MyThreadExcep.
  void setPriority(int priority);

  // The entry point handed to pthread_create: runs the body, then gives back the thread's own reference.
  static void* threadFunction(void* thread);

  // The message launch() throws for a pthread_create result.
  static std::string creationFailureMessage(int errorCode);

 private:
  // Zero until launch() has created the thread (glibc never hands out a zero handle).
  pthread_t thread_{};
  // Atomic because the destructor may run on the thread itself when it drops the last reference.
  std::atomic<bool> joined_{false};
};
