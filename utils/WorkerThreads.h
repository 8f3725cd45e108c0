// A few threads that all run one body on data the caller owns (formatting blocks of a document, say), each
// with a small stack of its own: setting up the default stack of several megabytes costs more than starting
// the thread itself, and such work calls nothing deep.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <vector>

class WorkerThreads {
 public:
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer keeps most of a megabyte of its own per-thread state where the stack is.
  static constexpr size_t stackBytes = size_t(4) << 20;
#else
  static constexpr size_t stackBytes = size_t(1) << 20;
#endif

  explicit WorkerThreads(std::function<void()> body) : body_(std::move(body)) {}
  // Waits for every started thread.
  ~WorkerThreads() { joinAll(); }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Starts up to count more threads running the body; returns how many started (fewer when the system has no
  // more to give).
  unsigned start(unsigned count);
  // Waits for every started thread to return from the body.
  void joinAll();
  size_t running() const { return threads_.size(); }

 private:
  static void* run(void* self) noexcept;

  std::function<void()> body_;
  std::vector<pthread_t> threads_;
};
