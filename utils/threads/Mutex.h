// The utility layer's recursive mutex (held inline) and its scoped lock.
//
// Every mutex in the system is recursive, so code that already holds a lock may call back into code that takes it
// again.
#pragma once

#include <pthread.h>

class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void acquire();
  void release();

  // The condition variable waits on the raw mutex.
  pthread_mutex_t& nativeHandle() { return mutex_; }

 private:
  pthread_mutex_t mutex_;
};

class Lock {
 public:
  explicit Lock(Mutex& mutex) : mutex_(&mutex) { mutex_->acquire(); }
  ~Lock() { mutex_->release(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  Mutex* mutex_;
};
