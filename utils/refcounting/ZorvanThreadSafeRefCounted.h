// The renderer SDK's thread-safe reference-count base (base of every scene node).
//
// The count is changed only under the object's own Zorvan::Mutex, so the building thread and the render thread may
// share nodes.
#pragma once

#include "utils/threads/ZorvanMutex.h"

namespace Zorvan {

class ThreadSafeRefCounted {
 public:
  ThreadSafeRefCounted() = default;
  virtual ~ThreadSafeRefCounted() = default;
  // A copy is a new object with its own mutex, unowned.
  ThreadSafeRefCounted(const ThreadSafeRefCounted&) : refCount_(0) {}
  ThreadSafeRefCounted& operator=(const ThreadSafeRefCounted&) { return *this; }

  void incRefCount() {
    Lock lock(mutex_);
    ++refCount_;
  }
  // Returns the new count; deleting the object at 0 is the caller's step, after this lock has ended
  // (the destructor destroys this very mutex).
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

}  // namespace Zorvan
