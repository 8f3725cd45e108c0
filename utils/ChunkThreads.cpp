/*
 * Helper threads sleep between rounds; run() sets up a round under mutex_, wakes them and draws
 * chunk indices from next_ alongside them. It returns once helpersDone_ reaches helpers_. Rounds
 * share these fields, so only one run() may be active at a time.
 */
#include "utils/ChunkThreads.h"

ChunkPool::ChunkPool(unsigned threads) : workers_([this] { help(); }) {
  // Helpers may already be waiting here, but they read helpers_ only after a round, whose lock
  // publishes it.
  if (threads > 1) helpers_ = workers_.start(threads - 1);
}

ChunkPool::~ChunkPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  roundBegins_.notify_all();
  workers_.joinAll();
}

bool ChunkPool::run(size_t num_chunks, const std::function<void(size_t)>& work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &work;
    chunks_ = num_chunks;
    next_.store(0);
    failed_.store(false);
    helpersDone_ = 0;
    ++round_;
  }
  roundBegins_.notify_all();
  chunk_threads::takeChunks(next_, num_chunks, failed_, work);
  // Every helper has left the round before it ends: none can take a chunk of the next with this one's work.
  std::unique_lock<std::mutex> lock(mutex_);
  helperDone_.wait(lock, [&] { return helpersDone_ == helpers_; });
  work_ = nullptr;
  return !failed_.load();
}

void ChunkPool::help() {
  unsigned seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    roundBegins_.wait(lock, [&] { return ending_ || round_ != seen; });
    if (ending_) return;
    seen = round_;
    const std::function<void(size_t)>& work = *work_;
    const size_t chunks = chunks_;
    // Chunks run in parallel only without the lock; work stays valid because run() waits for this
    // helper's count.
    lock.unlock();
    chunk_threads::takeChunks(next_, chunks, failed_, work);
    lock.lock();
    if (++helpersDone_ == helpers_) helperDone_.notify_one();
  }
}
