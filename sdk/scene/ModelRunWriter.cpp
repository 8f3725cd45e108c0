#include "sdk/scene/ModelRunWriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/LargeArrayMemory.h"
#include "utils/WorkerThreads.h"

namespace Zorvan {

namespace {

constexpr uint64_t nodesPerBlock = 2048;
constexpr unsigned maxThreads = 6;
// Room of each slot; a block that needs more moves to a buffer of its own.
constexpr size_t slotRoom = size_t(1) << 20;

// The text of one block of nodes, in memory: appends fill the slot's room, and a block too long for it moves to
// a buffer of its own that doubles when full.
class BlockStream : public OStream {
 public:
  BlockStream() = default;

  void writeString(const String& text) override { append(text.data(), text.size()); }
  void writeDouble(double value) override { appendNumber(*this, value); }

  const char* data() const { return start_; }
  size_t size() const { return static_cast<size_t>(windowNext() - start_); }
  // Empties the block and starts it over in room (slotRoom bytes).
  void reset(char* room) {
    grown_.reset();
    start_ = room;
    capacity_ = slotRoom;
    setWindow(room, room + slotRoom);
  }

 private:
  void overflow(const char* bytes, size_t count) override {
    const size_t used = size();
    size_t capacity = capacity_ * 2;
    while (capacity - used < count) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::memcpy(grown.get(), start_, used);
    std::memcpy(grown.get() + used, bytes, count);
    grown_ = std::move(grown);
    start_ = grown_.get();
    capacity_ = capacity;
    setWindow(start_ + used + count, start_ + capacity_);
  }

  char* start_ = nullptr;
  size_t capacity_ = 0;
  std::unique_ptr<char[]> grown_;
};

// The slots' room, in one piece of huge pages where the system gives them, for one run; given back when the run
// ends.
class SlotMemory {
 public:
  explicit SlotMemory(size_t slots)
      : bytes_(slots * slotRoom), memory_(static_cast<char*>(LargeArrayMemory::allocateZeroed(bytes_))) {}
  ~SlotMemory() { LargeArrayMemory::release(memory_, bytes_); }
  SlotMemory(const SlotMemory&) = delete;
  SlotMemory& operator=(const SlotMemory&) = delete;

  char* room(size_t slot) const { return memory_ + slot * slotRoom; }

 private:
  size_t bytes_;
  char* memory_;
};

void writeNodes(const Vector<Reference<SceneNode>>& children, uint64_t first, uint64_t end, OStream& stream,
                unsigned depth, const WriteOptions& options) {
  for (uint64_t i = first; i < end; ++i) {
    children[i]->writeXML(stream, depth, options);
    if (i + 1 < children.size()) stream.append('\n');
  }
}

bool isModel(const Reference<SceneNode>& node) { return node->getType() == NODE_TYPE_MODEL; }

// The end of the run of model nodes at or after from (limit when every node up to it is one).
uint64_t runEnd(const Vector<Reference<SceneNode>>& children, uint64_t from, uint64_t limit) {
  while (from < limit && isModel(children[from])) ++from;
  return from;
}

// Blocks are formatted by the workers into a ring of slots, at most one ring ahead of the block being written;
// the calling thread hands them to the stream in order. A side that must wait for the other sleeps (no polling:
// the pipeline shares the machine with the host), and is woken only when it sleeps: the writing thread when its
// next block is done, a worker when the block a ring before its own has been written and its slot is free.
//
// Where the run ends is found by the workers as they go: a block stops at the first node that is not a model,
// and the writing thread stops after that block. Blocks formatted past the end are dropped, failures in them
// included; the nodes there are written (and fail) in their own turn.
class BlockPipeline {
 public:
  BlockPipeline(const Vector<Reference<SceneNode>>& children, uint64_t first, unsigned depth,
                const WriteOptions& options, unsigned threads)
      : children_(children),
        first_(first),
        limit_(children.size()),
        depth_(depth),
        options_(options),
        num_blocks_((limit_ - first + nodesPerBlock - 1) / nodesPerBlock),
        num_slots_(std::min<uint64_t>(threads + 2, num_blocks_)),
        slots_(new Slot[num_slots_]),
        memory_(num_slots_) {}

  ~BlockPipeline() { stop(); }

  // Starts up to threads workers, no more than there are blocks; false when not even one could start.
  bool start(unsigned threads) {
    return workers_.start(static_cast<unsigned>(std::min<uint64_t>(threads, num_blocks_))) > 0;
  }

  // Hands the run's blocks to the stream in order and returns the index after the run; rethrows the first failing
  // block's failure once the workers stop.
  uint64_t writeTo(OStream& stream) {
    for (uint64_t block = 0;; ++block) {
      Slot& slot = slots_[block % num_slots_];
      const auto done = [&] { return slot.done_block.load() == block; };
      if (!done()) {
        std::unique_lock<std::mutex> lock(mutex_);
        writer_sleeps_ = true;
        block_done_.wait(lock, done);
        writer_sleeps_ = false;
      }
      if (slot.failure) {
        const std::exception_ptr failure = slot.failure;
        stop();
        std::rethrow_exception(failure);
      }
      stream.appendBlock(slot.text.data(), slot.text.size());
      // The last block of the children always ends the run.
      if (slot.run_end < limit_ || block + 1 == num_blocks_) {
        stop();
        return slot.run_end;
      }
      written_ = block + 1;
      if (workers_sleeping_ > 0) {
        // The worker of the block a ring after this one waits for this slot.
        std::lock_guard<std::mutex> lock(mutex_);
        slot.free.notify_all();
      }
    }
  }

 private:
  // Each on cache lines of its own: a worker moves its slot's window on every append.
  struct alignas(128) Slot {
    BlockStream text;
    std::atomic<uint64_t> done_block{UINT64_MAX};
    // Set before done_block: the block's failure, and the first node it met that is not a model (limit_ when
    // there was none).
    std::exception_ptr failure;
    uint64_t run_end = 0;
    // The worker of the slot's next block sleeps here until the slot is written.
    std::condition_variable free;
  };

  void work() {
    for (;;) {
      const uint64_t block = next_++;
      if (block >= num_blocks_ || block > last_block_) return;
      // The slot is free once the block a ring before this one is written.
      const auto free = [&] { return stopping_ || block < written_ + num_slots_; };
      Slot& slot = slots_[block % num_slots_];
      if (!free()) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++workers_sleeping_;
        slot.free.wait(lock, free);
        --workers_sleeping_;
      }
      if (stopping_) return;
      slot.text.reset(memory_.room(block % num_slots_));
      slot.failure = nullptr;
      const uint64_t from = first_ + block * nodesPerBlock;
      const uint64_t to = std::min(limit_, from + nodesPerBlock);
      slot.run_end = limit_;
      try {
        for (uint64_t i = from; i < to && !stopping_; ++i) {
          if (!isModel(children_[i])) {
            slot.run_end = i;
            lowerLastBlock(block);
            break;
          }
          children_[i]->writeXML(slot.text, depth_, options_);
          if (i + 1 < limit_) slot.text.append('\n');
        }
      } catch (...) {
        slot.failure = std::current_exception();
      }
      slot.done_block = block;
      if (writer_sleeps_) {
        std::lock_guard<std::mutex> lock(mutex_);
        block_done_.notify_one();
      }
    }
  }

  // No block after this one belongs to the run.
  void lowerLastBlock(uint64_t block) {
    uint64_t last = last_block_;
    while (block < last && !last_block_.compare_exchange_weak(last, block)) {
    }
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    for (uint64_t i = 0; i < num_slots_; ++i) slots_[i].free.notify_all();
    workers_.joinAll();
  }

  const Vector<Reference<SceneNode>>& children_;
  const uint64_t first_, limit_;
  const unsigned depth_;
  const WriteOptions& options_;
  const uint64_t num_blocks_;
  const uint64_t num_slots_;
  std::unique_ptr<Slot[]> slots_;
  SlotMemory memory_;
  // The flags and counters are sequentially consistent: a side that finds the other not sleeping after its own
  // store knows that the other will see that store before it sleeps.
  std::mutex mutex_;
  std::condition_variable block_done_;  // the writing thread sleeps for its next block
  std::atomic<bool> writer_sleeps_{false};
  std::atomic<unsigned> workers_sleeping_{0};
  std::atomic<uint64_t> next_{0};
  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> last_block_{UINT64_MAX};
  std::atomic<bool> stopping_{false};
  // Last, so that the workers are gone before anything they use.
  WorkerThreads workers_{[this] { work(); }};
};

}  // namespace

unsigned defaultModelRunWorkers() {
  return std::min(std::max(1u, std::thread::hardware_concurrency()) - 1, maxThreads);
}

uint64_t writeModelRun(const Vector<Reference<SceneNode>>& children, uint64_t first, OStream& stream, unsigned depth,
                       const WriteOptions& options, unsigned workers) {
  const uint64_t limit = children.size();
  // A run shorter than the threaded length is written here; a longer one is only known to be that long.
  uint64_t end = runEnd(children, first, std::min(limit, first + minThreadedModelRun));
  const unsigned threads = std::min(workers, maxThreads);
  std::unique_ptr<BlockPipeline> pipeline;
  if (end - first == minThreadedModelRun && threads >= 2) {
    try {
      pipeline = std::make_unique<BlockPipeline>(children, first, depth, options, threads);
    } catch (const std::bad_alloc&) {
      // No room for the slots: the nodes are written one after the other.
    }
    if (pipeline && pipeline->start(threads)) return pipeline->writeTo(stream);
  }
  end = runEnd(children, end, limit);
  writeNodes(children, first, end, stream, depth, options);
  return end;
}

}  // namespace Zorvan
