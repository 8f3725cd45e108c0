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
constexpr unsigned maxThreads = 3;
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

// Each worker formats one block at a time into a free slot and leaves it there, ready. Whoever finds the stream
// free after leaving a block hands every ready block to it in order, its own among them, then goes back to
// formatting; so a worker waits only when every slot is full (it sleeps: no polling, the pipeline shares the
// machine with the host) and is woken when a block leaves its slot. Twice as many slots as workers keep the
// workers formatting while one of them writes. The calling thread is one of the workers, then waits for the end
// of the run.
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
        num_threads_(static_cast<unsigned>(std::min<uint64_t>(threads, num_blocks_))),
        num_slots_(std::min<uint64_t>(2 * uint64_t{threads}, num_blocks_)),
        slots_(new Slot[num_slots_]),
        memory_(num_slots_) {}

  ~BlockPipeline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finishRun();
    }
    workers_.joinAll();
  }

  // Starts the workers besides the calling thread; false when not even one could start.
  bool start() { return workers_.start(num_threads_ - 1) > 0; }

  // Works on blocks on the calling thread too, waits until the run's blocks are in the stream in order and
  // returns the index after the run; rethrows the first failing block's failure (or the stream's) once the
  // workers stop.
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
    // Formatted and not yet in the stream; under mutex_.
    bool ready = false;
  };

  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (finished_ || next_ >= num_blocks_ || next_ > last_block_) return;
      // The slot of block next_ is free once the block num_slots_ before it is in the stream.
      if (next_ >= written_ + num_slots_) {
        ++workers_waiting_;
        slot_freed_.wait(lock);
        --workers_waiting_;
        continue;
      }
      const uint64_t block = next_++;
      Slot& slot = slots_[block % num_slots_];
      lock.unlock();
      format(block, slot);
      lock.lock();
      slot.ready = true;
      if (!writing_) writeReadyBlocks(lock);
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

  // Hands the ready blocks to the stream in order, from written_ on, until the next is not ready or the run ends
  // (a block's failure, or the stream's, ends it too). Called with the lock held and the stream free; the lock is
  // let go while a block is written.
  void writeReadyBlocks(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    while (!finished_ && written_ < next_ && slots_[written_ % num_slots_].ready) {
      const uint64_t block = written_;
      Slot& slot = slots_[block % num_slots_];
      lock.unlock();
      std::exception_ptr failure = slot.failure;
      if (!failure) {
        try {
          stream_.appendBlock(slot.text.data(), slot.text.size());
        } catch (...) {
          failure = std::current_exception();
        }
      }
      lock.lock();
      slot.ready = false;
      written_ = block + 1;
      // The last block of the children always ends the run.
      if (failure || slot.run_end < limit_ || block + 1 == num_blocks_) {
        failure_ = failure;
        end_ = slot.run_end;
        finishRun();
      } else if (workers_waiting_ > 0) {
        slot_freed_.notify_one();
      }
    }
    writing_ = false;
  }

  // No block after this one belongs to the run.
  void lowerLastBlock(uint64_t block) {
    uint64_t last = last_block_;
    while (block < last && !last_block_.compare_exchange_weak(last, block)) {
    }
  }

  // Under mutex_: the workers drop their blocks and return, and the calling thread is told.
  void finishRun() {
    finished_ = true;
    stopping_ = true;
    slot_freed_.notify_all();
    run_done_.notify_all();
  }

  const Vector<Reference<SceneNode>>& children_;
  const uint64_t first_, limit_;
  const unsigned depth_;
  const WriteOptions& options_;
  OStream& stream_;
  const uint64_t num_blocks_;
  const unsigned num_threads_;
  const uint64_t num_slots_;
  std::unique_ptr<Slot[]> slots_;
  SlotMemory memory_;
  std::mutex mutex_;
  std::condition_variable slot_freed_;  // workers sleep here for a free slot
  std::condition_variable run_done_;    // and the calling thread for the end of the run
  // Under mutex_: the next block to take and to write, whether a worker is writing, the sleeping workers, and the
  // run's end and failure.
  uint64_t next_ = 0;
  uint64_t written_ = 0;
  bool writing_ = false;
  unsigned workers_waiting_ = 0;
  bool finished_ = false;
  std::exception_ptr failure_;
  uint64_t end_ = 0;
  // Read while formatting, without the lock.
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
