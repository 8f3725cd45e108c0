// A first-in, first-out queue shared between threads: dequeue() blocks while the queue is empty.
#pragma once

#include <list>

#include "utils/threads/Condition.h"
#include "utils/threads/Mutex.h"

template <class T>
class ThreadSafeQueue {
 public:
  ThreadSafeQueue() = default;
  ThreadSafeQueue(const ThreadSafeQueue&) = delete;
  ThreadSafeQueue& operator=(const ThreadSafeQueue&) = delete;

  void enqueue(const T& item) {
    Lock lock(mutex_);
    items_.push_back(item);
    // Waiters only exist while the queue is empty, so waking them when it stops being empty is enough.
    if (items_.size() == 1) nonEmpty_.notifyAll();
  }

  T dequeue() {
    Lock lock(mutex_);
    while (items_.empty()) nonEmpty_.wait(mutex_, true, 0.0);
    T item = items_.front();
    items_.pop_front();
    if (items_.empty()) nonEmpty_.resetToFalse();
    return item;
  }

  bool empty() {
    Lock lock(mutex_);
    return items_.empty();
  }

  size_t size() {
    Lock lock(mutex_);
    return items_.size();
  }

  // Removes every item without waiting; for owners that must dispose of what is left.
  std::list<T> takeAll() {
    Lock lock(mutex_);
    std::list<T> taken;
    taken.swap(items_);
    return taken;
  }

 private:
  std::list<T> items_;
  Mutex mutex_;
  Condition nonEmpty_;
};
