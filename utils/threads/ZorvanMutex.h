// The renderer SDK's mutex: a handle to a recursive Mutex on the heap, and its scoped lock.
//
// Every scene node carries one, so its own size stays one pointer.
#pragma once

#include "utils/threads/Mutex.h"

namespace Zorvan {

class Mutex {
 public:
  Mutex() : mutex_(new ::Mutex()) {}
  ~Mutex() { delete mutex_; }
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void acquire() { mutex_->acquire(); }
  void release() { mutex_->release(); }

 private:
  ::Mutex* mutex_;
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

}  // namespace Zorvan
