// The utility layer's thread-safe reference-count base, with its mutex held inline (base of MyThread).
#pragma once

#include "utils/threads/Mutex.h"

class ThreadSafeRefCounted {
 public:
  ThreadSafeRefCounted() = default;
  virtual ~ThreadSafeRefCounted() = default;
  ThreadSafeRefCounted(const ThreadSafeRefCounted&) = delete;
  ThreadSafeRefCounted& operator=(const ThreadSafeRefCounted&) = delete;

  void incRefCount() {
    Lock lock(mutex_);
    ++refCount_;
  }
  // Returns the new count; deleting the object at 0 is the caller's step, after this lock has ended.
  int decRefCount() {
    Lock lock(mutex_);
    return --refCount_;
  }
  int getRefCount() {
    Lock lock(mutex_);
    return refCount_;
  }

 private:
  Mutex mutex_;
  int refCount_ = 0;
};
