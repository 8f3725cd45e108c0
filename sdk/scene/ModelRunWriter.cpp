#include "sdk/scene/ModelRunWriter.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/scene/WriteOptions.h"
#include "utils/StringUtils.h"

namespace Zorvan {

namespace {

constexpr uint64_t nodesPerBlock = 2048;
constexpr unsigned maxThreads = 4;

// The text of one block of nodes, in memory: appends fill a window over a buffer that doubles when full.
class BlockStream : public OStream {
 public:
  BlockStream() = default;

  void writeString(const String& text) override { append(text.data(), text.size()); }
  void writeDouble(double value) override {
    char text[StringUtils::kMaxDoubleTextLength];
    append(text, static_cast<size_t>(StringUtils::formatDouble(text, value) - text));
  }

  const char* data() const { return buffer_.get(); }
  size_t size() const { return static_cast<size_t>(windowNext() - buffer_.get()); }
  // Empties the block; the buffer of earlier blocks is kept.
  void reset() {
    if (!buffer_) {
      capacity_ = size_t(1) << 20;
      buffer_.reset(new char[capacity_]);
    }
    setWindow(buffer_.get(), buffer_.get() + capacity_);
  }

 private:
  void overflow(const char* bytes, size_t count) override {
    const size_t used = size();
    size_t capacity = capacity_ * 2;
    while (capacity - used < count) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::memcpy(grown.get(), buffer_.get(), used);
    std::memcpy(grown.get() + used, bytes, count);
    buffer_ = std::move(grown);
    capacity_ = capacity;
    setWindow(buffer_.get() + used + count, buffer_.get() + capacity_);
  }

  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
};

void writeNodes(const Vector<Reference<SceneNode>>& children, uint64_t first, uint64_t end, OStream& stream,
                unsigned depth, const WriteOptions& options) {
  for (uint64_t i = first; i < end; ++i) {
    children[i]->writeXML(stream, depth, options);
    if (i + 1 < children.size()) stream.append('\n');
  }
}

// Blocks are formatted by the workers into a ring of slots, at most one ring ahead of the block being written;
// the calling thread hands them to the stream in order.
class BlockPipeline {
 public:
  BlockPipeline(const Vector<Reference<SceneNode>>& children, uint64_t first, uint64_t end, unsigned depth,
                const WriteOptions& options, unsigned threads)
      : children_(children),
        first_(first),
        end_(end),
        depth_(depth),
        options_(options),
        num_blocks_((end - first + nodesPerBlock - 1) / nodesPerBlock),
        slots_(threads + 2) {}

  ~BlockPipeline() { stop(); }

  // Starts up to threads workers; false when not even one could start.
  bool start(unsigned threads) {
    try {
      workers_.reserve(threads);
      for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    } catch (...) {
      // Fewer workers: the ones started do every block.
    }
    return !workers_.empty();
  }

  // Hands every block to the stream in order; rethrows the first failing block's failure once the workers stop.
  void writeTo(OStream& stream) {
    for (uint64_t block = 0; block < num_blocks_; ++block) {
      Slot& slot = slots_[block % slots_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        block_done_.wait(lock, [&] { return slot.done_block == block; });
      }
      if (slot.failure) {
        const std::exception_ptr failure = slot.failure;
        stop();
        std::rethrow_exception(failure);
      }
      stream.append(slot.text.data(), slot.text.size());
      bool wake = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        written_ = block + 1;
        wake = workers_waiting_ > 0;
      }
      if (wake) slot_free_.notify_one();
    }
  }

 private:
  // Each on cache lines of its own: a worker moves its slot's window on every append.
  struct alignas(128) Slot {
    BlockStream text;
    uint64_t done_block = UINT64_MAX;
    std::exception_ptr failure;
  };

  void work() {
    for (;;) {
      uint64_t block;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++workers_waiting_;
        slot_free_.wait(lock, [&] { return stopping_ || next_ >= num_blocks_ || next_ < written_ + slots_.size(); });
        --workers_waiting_;
        if (stopping_ || next_ >= num_blocks_) return;
        block = next_++;
      }
      Slot& slot = slots_[block % slots_.size()];
      slot.text.reset();
      std::exception_ptr failure;
      try {
        const uint64_t from = first_ + block * nodesPerBlock;
        writeNodes(children_, from, std::min(end_, from + nodesPerBlock), slot.text, depth_, options_);
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.failure = failure;
        slot.done_block = block;
      }
      block_done_.notify_one();
    }
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    slot_free_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  const Vector<Reference<SceneNode>>& children_;
  const uint64_t first_, end_;
  const unsigned depth_;
  const WriteOptions& options_;
  const uint64_t num_blocks_;
  std::vector<Slot> slots_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable block_done_;  // the writing thread waits for its next block
  std::condition_variable slot_free_;   // workers wait for a slot the writing thread is done with
  unsigned workers_waiting_ = 0;
  uint64_t next_ = 0;
  uint64_t written_ = 0;
  bool stopping_ = false;
};

}  // namespace

void writeModelRun(const Vector<Reference<SceneNode>>& children, uint64_t first, uint64_t end, OStream& stream,
                   unsigned depth, const WriteOptions& options) {
  const unsigned threads = std::min(std::max(1u, std::thread::hardware_concurrency()), maxThreads);
  if (end - first < minThreadedModelRun || threads < 2) {
    writeNodes(children, first, end, stream, depth, options);
    return;
  }
  BlockPipeline pipeline(children, first, end, depth, options, threads);
  if (!pipeline.start(threads)) {
    writeNodes(children, first, end, stream, depth, options);
    return;
  }
  pipeline.writeTo(stream);
}

}  // namespace Zorvan
