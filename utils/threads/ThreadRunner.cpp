/*
 * Shares numbered items between the calling thread and helper threads that sleep between rounds. A
 * round is published under the mutex by raising its number; caller and helpers then draw indices
 * from one atomic counter until it passes the count. The caller sleeps until each helper has
 * reported back, and only then rethrows a stored failure. The round's state exists once per
 * runner, so only one round may be in progress at a time.
 */
#include "utils/threads/ThreadRunner.h"

#include "utils/os/Processors.h"

#include <algorithm>
#include <new>

unsigned usefulRunnerThreads() {
  const unsigned processors = OS::processorsWeMayRunOn();
  // Both counts can be zero when unknown; the lower bound of 1 then still leaves the calling
  // thread.
  return std::clamp(processors ? processors : std::thread::hardware_concurrency(), 1u, maxRunnerThreads);
}

ThreadRunner::ThreadRunner(unsigned threads) {
  if (threads <= 1) return;
  try {
    // Reserving first means push_back cannot throw once a thread is running, which would lose the
    // handle the destructor needs for joining.
    helpers_.reserve(threads - 1);
    for (unsigned i = 1; i < threads; ++i) {
      pthread_t thread;
      if (!startThread(thread, &ThreadRunner::help, this)) break;
      helpers_.push_back(thread);
    }
  } catch (const std::bad_alloc&) {
    // No room to keep the handles: the calling thread does the work alone.
  }
}

bool ThreadRunner::startThread(pthread_t& thread, void* (*body)(void*), void* argument) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, stackBytes);
  const bool started = pthread_create(&thread, &attributes, body, argument) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

ThreadRunner::~ThreadRunner() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that no helper can test the flag, miss the notification and then
    // sleep for good.
    ending_ = true;
  }
  roundBegins_.notify_all();
  for (const pthread_t thread : helpers_) pthread_join(thread, nullptr);
}

void ThreadRunner::run(size_t count, const std::function<void(size_t)>& work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &work;
    count_ = count;
    failure_ = nullptr;
    next_.store(0);
    failed_.store(false);
    helpersDone_ = 0;
    ++round_;
  }
  roundBegins_.notify_all();
  takeItems(work, count);
  // Every helper has left the round before it ends: none can take an item of the next with this one's work.
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    helperDone_.wait(lock, [&] { return helpersDone_ == helpers_.size(); });
    work_ = nullptr;
    failure.swap(failure_);
  }
  if (failure) std::rethrow_exception(failure);
}

void ThreadRunner::runBeside(const std::function<void()>& onCaller, const std::function<void()>& beside) {
  struct Beside {
    const std::function<void()>& work;
    std::exception_ptr failure;
  } job{beside, nullptr};
  auto body = [](void* argument) noexcept -> void* {
    Beside& job = *static_cast<Beside*>(argument);
    try {
      job.work();
    } catch (...) {
      job.failure = std::current_exception();
    }
    return nullptr;
  };
  pthread_t thread;
  if (helpers_.empty() || !startThread(thread, body, &job)) {
    onCaller();
    beside();
    return;
  }
  // The job lives in this stack frame and the other thread writes to it, so an exception from
  // onCaller is held back until the join.
  std::exception_ptr callerFailure;
  try {
    onCaller();
  } catch (...) {
    callerFailure = std::current_exception();
  }
  pthread_join(thread, nullptr);
  if (callerFailure) std::rethrow_exception(callerFailure);
  if (job.failure) std::rethrow_exception(job.failure);
}

void* ThreadRunner::help(void* self) noexcept {
  static_cast<ThreadRunner*>(self)->helpRounds();
  return nullptr;
}

void ThreadRunner::helpRounds() {
  unsigned seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Comparing round numbers covers spurious wakeups and late starters: a helper that first gets
    // here after round 1 was announced sees 1 against 0 and joins in without waiting.
    roundBegins_.wait(lock, [&] { return ending_ || round_ != seen; });
    if (ending_) return;
    seen = round_;
    // The round's work and count stay put until every helper is done with it.
    const std::function<void(size_t)>& work = *work_;
    const size_t count = count_;
    lock.unlock();
    takeItems(work, count);
    lock.lock();
    if (++helpersDone_ == helpers_.size()) helperDone_.notify_one();
  }
}

void ThreadRunner::takeItems(const std::function<void(size_t)>& work, size_t count) {
  // Each fetch_add hands out an index once. With a count of 3 and two threads, indices 0 to 2 are
  // worked on, and the draws of 3 and 4 end the two loops. After a failure, items already begun
  // still finish.
  for (size_t i = next_.fetch_add(1); i < count && !failed_.load(std::memory_order_relaxed); i = next_.fetch_add(1)) {
    try {
      work(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      failed_.store(true, std::memory_order_relaxed);
    }
  }
}
