// Process-wide numbering of default node names ("Mesh 0", "Scatter 1", ...). Nodes may be constructed on the
// export thread and the main thread at once, so the count is atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace Zorvan {

class NodeNameCounter {
 public:
  // The current number, then counts one on (wrapping past the largest int32 like the plain counter would).
  int32_t takeNext() { return next_.fetch_add(1, std::memory_order_relaxed); }
  int32_t peek() const { return next_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int32_t> next_{0};
};

}  // namespace Zorvan
