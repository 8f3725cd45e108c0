// How work is shared out over threads: a few threads, the calling one among them, kept for rounds of numbered items.
//
// The task manager aside, whose record the renderer library shares. Each item of a round is taken by one thread only;
// the caller keeps what the items write apart. A round returns when every item is done, and an item's failure reaches
// the caller: the first exception thrown in a round is rethrown by it, once the other threads have stopped taking
// items. The threads have small stacks of their own: item work calls nothing deep, and a thread with a default stack of
// several megabytes costs far more to start.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads chunked work takes at most: the processors the calling thread may run on (its affinity mask, which
// the threads it starts inherit), no more than maxRunnerThreads. A process held to fewer processors (taskset, a
// container's cpuset) thus starts no threads that could only wait for each other.
constexpr unsigned maxRunnerThreads = 8;
unsigned usefulRunnerThreads();

class ThreadRunner {
 public:
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer keeps most of a megabyte of its own per-thread state where the stack is.
  static constexpr size_t stackBytes = size_t(4) << 20;
#else
  static constexpr size_t stackBytes = size_t(1) << 20;
#endif

  // Up to `threads` threads in all, the calling one among them: fewer when the system gives no more.
  explicit ThreadRunner(unsigned threads);
  // Ends and joins the threads.
  ~ThreadRunner();
  ThreadRunner(const ThreadRunner&) = delete;
  ThreadRunner& operator=(const ThreadRunner&) = delete;

  // The threads that take items, the calling one among them.
  unsigned threads() const { return unsigned(helpers_.size()) + 1; }

  // Runs work(i) for every i below count and returns when all are done; rethrows the first exception a call threw
  // (the threads take no more items then).
  void run(size_t count, const std::function<void(size_t)>& work);

  // Runs onCaller() on the calling thread while beside() runs on a thread of its own, whose rounds take the other
  // threads: so the calling thread can do the host's work that nothing of beside's waits for. Returns when both are
  // done and rethrows onCaller's exception, else beside's. Without other threads, or when no thread can be started,
  // beside() runs after onCaller().
  void runBeside(const std::function<void()>& onCaller, const std::function<void()>& beside);

 private:
  // Starts a thread with the small stack; false when the system gives none.
  static bool startThread(pthread_t& thread, void* (*body)(void*), void* argument);
  static void* help(void* self) noexcept;
  void helpRounds();
  void takeItems(const std::function<void(size_t)>& work, size_t count);

  std::mutex mutex_;
  std::condition_variable roundBegins_;
  std::condition_variable helperDone_;
  // The round: its work and items, and its first failure, under mutex_; the next item to take, and whether one
  // has failed, read without it. round_ is counted up for each round.
  const std::function<void(size_t)>* work_ = nullptr;
  size_t count_ = 0;
  std::exception_ptr failure_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> failed_{false};
  unsigned round_ = 0;
  unsigned helpersDone_ = 0;
  bool ending_ = false;
  std::vector<pthread_t> helpers_;
};

// Runs work(i) for every i below count on up to `threads` threads, the calling one among them (none started for a
// single item); rethrows the first exception a call threw.
template <class Work>
void runOnThreads(size_t count, unsigned threads, const Work& work) {
  ThreadRunner runner(unsigned(std::min<size_t>(threads, std::max<size_t>(count, 1))));
  runner.run(count, work);
}

// The threads for a job of so many items when a thread is worth it only for at least itemsPerThread of them: one
// for a small job, else as many as the items are worth, at most usefulRunnerThreads(). A job whose threads
// cannot all keep busy caps the count further itself.
inline unsigned runnerThreadsFor(uint64_t items, uint64_t itemsPerThread) {
  return unsigned(std::clamp<uint64_t>(items / std::max<uint64_t>(itemsPerThread, 1), 1, usefulRunnerThreads()));
}
