// Work cut into numbered chunks, run on a few threads of their own besides the calling one. Each chunk is
// taken by one thread only; the caller keeps what the chunks write apart.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Runs work(i) for every chunk index on up to `threads` threads, the calling one among them. False when a call
// threw (the others stop taking chunks then).
template <class Work>
bool forEveryChunk(size_t num_chunks, unsigned threads, const Work& work) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto run = [&] {
    for (size_t i = next.fetch_add(1); i < num_chunks && !failed.load(std::memory_order_relaxed);
         i = next.fetch_add(1)) {
      try {
        work(i);
      } catch (...) {
        failed.store(true, std::memory_order_relaxed);
      }
    }
  };
  std::vector<std::thread> helpers;
  const size_t wanted = std::min<size_t>(threads, num_chunks);
  try {
    helpers.reserve(wanted);
    for (size_t t = 1; t < wanted; ++t) helpers.emplace_back(run);
  } catch (...) {
    // Fewer threads than wanted: the ones started (and this one) do all the chunks.
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  return !failed.load();
}
