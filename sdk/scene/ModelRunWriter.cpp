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
constexpr unsigned maxThreads = 2;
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

// The slots' room, mapped in one piece of huge pages where the system gives them (however small), for one run;
// given back to the system when the run ends, not kept by the heap.
class SlotMemory {
 public:
  explicit SlotMemory(size_t slots)
      : bytes_(slots * slotRoom), memory_(static_cast<char*>(LargeArrayMemory::allocateZeroed(bytes_, kMapped))) {}
  ~SlotMemory() { LargeArrayMemory::release(memory_, bytes_, kMapped); }
  SlotMemory(const SlotMemory&) = delete;
  SlotMemory& operator=(const SlotMemory&) = delete;

  char* room(size_t slot) const { return memory_ + slot * slotRoom; }

 private:
  static constexpr uint64_t kMapped = 0;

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

// Each worker formats one block at a time into a slot of its own and, when the blocks before it are in the
// stream, hands its block to the stream itself: the text goes out from the cache of the core that made it. The
// calling thread is one of the workers, then waits for the end of the run. A worker whose turn has not come sleeps
// (no polling: the pipeline shares the machine with the host) and is woken only if it sleeps, by the worker that
// handed over the block before its own.
//
// Where the run ends is found by the workers as they go: a block stops at the first node that is not a model,
// and the run stops after that block. Blocks formatted past the end are dropped, failures in them included; the
// nodes there are written (and fail) in their own turn.
class BlockPipeline {
 public:
  BlockPipeline(const Vector<Reference<SceneNode>>& children, uint64_t first, unsigned depth,
                const WriteOptions& options, OStream& stream, unsigned threads)
      : children_(children),
        first_(first),
        limit_(children.size()),
        depth_(depth),
        options_(options),
        stream_(stream),
        num_blocks_((limit_ - first + nodesPerBlock - 1) / nodesPerBlock),
        num_slots_(std::min<uint64_t>(threads, num_blocks_)),
        slots_(new Slot[num_slots_]),
        memory_(num_slots_) {}

  ~BlockPipeline() {
    stop();
    workers_.joinAll();
  }

  // Starts the workers besides the calling thread, one fewer than the slots; false when not even one could
  // start.
  bool start() { return workers_.start(static_cast<unsigned>(num_slots_ - 1)) > 0; }

  // Works on blocks on the calling thread too, waits until the workers have handed the run's blocks to the stream
  // in order and returns the index after the run; rethrows the first failing block's failure (or the stream's)
  // once the workers stop.
  uint64_t finish() {
    work();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      run_done_.wait(lock, [&] { return finished_; });
    }
    workers_.joinAll();
    if (failure_) std::rethrow_exception(failure_);
    return end_;
  }

 private:
  // Each on cache lines of its own: a worker moves its slot's window on every append.
  struct alignas(128) Slot {
    BlockStream text;
    // The block's failure, and the first node it met that is not a model (limit_ when there was none).
    std::exception_ptr failure;
    uint64_t run_end = 0;
    // The worker of the slot's block sleeps here until the blocks before it are in the stream.
    std::condition_variable turn;
  };

  void work() {
    for (;;) {
      const uint64_t block = next_++;
      if (block >= num_blocks_ || block > last_block_) return;
      // The blocks in hand are the ones from written_ to next_, fewer than the workers, so each has a slot.
      Slot& slot = slots_[block % num_slots_];
      format(block, slot);
      const auto turn = [&] { return stopping_ || written_ == block; };
      if (!turn()) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++workers_sleeping_;
        slot.turn.wait(lock, turn);
        --workers_sleeping_;
      }
      if (stopping_ || !handOver(block, slot)) return;
    }
  }

  void format(uint64_t block, Slot& slot) {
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
  }

  // Puts the block into the stream in its turn; false when the run ends with it (its failure ends it too).
  bool handOver(uint64_t block, Slot& slot) {
    std::exception_ptr failure = slot.failure;
    if (!failure) {
      try {
        stream_.appendBlock(slot.text.data(), slot.text.size());
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // The last block of the children always ends the run. The workers waiting for a later turn, the calling
    // thread among them, drop their blocks.
    if (failure || slot.run_end < limit_ || block + 1 == num_blocks_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = failure;
        end_ = slot.run_end;
        finished_ = true;
        run_done_.notify_one();
      }
      stop();
      return false;
    }
    written_ = block + 1;
    if (workers_sleeping_ > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[(block + 1) % num_slots_].turn.notify_one();
    }
    return true;
  }

  // No block after this one belongs to the run.
  void lowerLastBlock(uint64_t block) {
    uint64_t last = last_block_;
    while (block < last && !last_block_.compare_exchange_weak(last, block)) {
    }
  }

  // Wakes every worker waiting for its turn, to return.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    for (uint64_t i = 0; i < num_slots_; ++i) slots_[i].turn.notify_all();
  }

  const Vector<Reference<SceneNode>>& children_;
  const uint64_t first_, limit_;
  const unsigned depth_;
  const WriteOptions& options_;
  OStream& stream_;
  const uint64_t num_blocks_;
  const uint64_t num_slots_;
  std::unique_ptr<Slot[]> slots_;
  SlotMemory memory_;
  // The counters are sequentially consistent: a worker that finds none sleeping after its store of written_ knows
  // that the next one will see that store before it sleeps. Storing written_ passes the stream on.
  std::mutex mutex_;
  std::condition_variable run_done_;  // the calling thread sleeps here until finished_
  bool finished_ = false;             // the rest under mutex_ too
  std::exception_ptr failure_;
  uint64_t end_ = 0;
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
      pipeline = std::make_unique<BlockPipeline>(children, first, depth, options, stream, threads);
    } catch (const std::bad_alloc&) {
      // No room for the slots: the nodes are written one after the other.
    }
    if (pipeline && pipeline->start()) return pipeline->finish();
  }
  end = runEnd(children, end, limit);
  writeNodes(children, first, end, stream, depth, options);
  return end;
}

}  // namespace Zorvan
