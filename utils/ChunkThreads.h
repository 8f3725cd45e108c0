// Work cut into numbered chunks, run on a few threads of their own besides the calling one. Each chunk is
// taken by one thread only; the caller keeps what the chunks write apart. The threads have small stacks
// (WorkerThreads): chunk work calls nothing deep, and a thread with a default stack costs far more to start.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

#include "utils/WorkerThreads.h"

// The threads chunked work takes at most: the processors, no more than maxChunkThreads.
constexpr unsigned maxChunkThreads = 8;
inline unsigned usefulChunkThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, maxChunkThreads); }

namespace chunk_threads {

// Runs work(i) for the chunks not yet taken; a call that throws marks failed and ends the taking for all.
template <class Work>
void takeChunks(std::atomic<size_t>& next, size_t num_chunks, std::atomic<bool>& failed, const Work& work) {
  for (size_t i = next.fetch_add(1); i < num_chunks && !failed.load(std::memory_order_relaxed); i = next.fetch_add(1)) {
    try {
      work(i);
    } catch (...) {
      failed.store(true, std::memory_order_relaxed);
    }
  }
}

}  // namespace chunk_threads

// Runs work(i) for every chunk index on up to `threads` threads, the calling one among them. False when a call
// threw (the others stop taking chunks then).
template <class Work>
bool forEveryChunk(size_t num_chunks, unsigned threads, const Work& work) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto run = [&] { chunk_threads::takeChunks(next, num_chunks, failed, work); };
  if (threads > 1 && num_chunks > 1) {
    // Fewer threads than wanted (none, even): the ones started and this one do all the chunks.
    WorkerThreads helpers(run);
    helpers.start(unsigned(std::min<size_t>(threads, num_chunks)) - 1);
    run();
    helpers.joinAll();
  } else {
    run();
  }
  return !failed.load();
}

// Threads kept for several rounds of chunks, so that a piece of work done in many short passes starts its
// threads once. Each round's chunks are taken as threads come free, the calling one among them; a round ends
// when every thread is done with it.
class ChunkPool {
 public:
  // Up to `threads` threads in all, the calling one among them.
  explicit ChunkPool(unsigned threads);
  // Ends the threads.
  ~ChunkPool();
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  // Threads that take chunks, the calling one among them.
  unsigned threads() const { return helpers_ + 1; }

  // Runs work(i) for every chunk index; false when a call threw (the others stop taking chunks then).
  bool run(size_t num_chunks, const std::function<void(size_t)>& work);

 private:
  void help();

  std::mutex mutex_;
  std::condition_variable roundBegins_;
  std::condition_variable helperDone_;
  // The round: its work, its chunks, the next chunk to take; counted up for each round.
  const std::function<void(size_t)>* work_ = nullptr;
  size_t chunks_ = 0;
  std::atomic<size_t> next_{0};
  std::atomic<bool> failed_{false};
  unsigned round_ = 0;
  unsigned helpersDone_ = 0;
  bool ending_ = false;
  unsigned helpers_ = 0;
  WorkerThreads workers_;
};
