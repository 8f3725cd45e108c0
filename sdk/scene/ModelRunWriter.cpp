#include "sdk/scene/ModelRunWriter.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/threads/ThreadRunner.h"

namespace Zorvan {

namespace {

// Nodes of a block: a block is handed to the stream by the thread that formatted it, which wakes the other thread
// for the next one, and each waking lies on the path of the writes; blocks of this many keep the stream busier
// than blocks of half as many, and are about two megabytes of text for the models of an export.
constexpr uint64_t nodesPerBlock = 4096;
constexpr unsigned maxThreads = 2;
// The blocks a thread of its own is worth.
constexpr uint64_t blocksPerThread = 1;
// Room of each slot; a block that needs more moves to a buffer of its own.
constexpr size_t slotRoom = size_t(2) << 20;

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

// The slots' room: mapped blocks of the large arrays' memory, which keeps them for the process's next runs when a
// run is over (LargeArrayMemory.h), so that the kernel need not clear fresh pages for every run, and may take them
// back when it runs short. A slot's text is always written before it is read, so a kept block serves as it is.
class SlotMemory {
 public:
  explicit SlotMemory(size_t slots) {
    rooms_.reserve(slots);
    try {
      while (rooms_.size() < slots) rooms_.push_back(LargeArrayMemory::allocateForOverwrite(slotRoom, slotRoom));
    } catch (...) {
      releaseAll();
      throw;
    }
  }
  ~SlotMemory() { releaseAll(); }
  SlotMemory(const SlotMemory&) = delete;
  SlotMemory& operator=(const SlotMemory&) = delete;

  char* room(size_t slot) const { return static_cast<char*>(rooms_[slot].data); }

 private:
  void releaseAll() noexcept {
    for (LargeArrayMemory::Block& room : rooms_) LargeArrayMemory::release(room);
  }

  std::vector<LargeArrayMemory::Block> rooms_;
};

// The nodes of a run lie scattered in memory, each with blocks of its own, and writing one takes less time than
// fetching them: the memory of the nodes ahead is asked for while one is written. A node's own lines are asked
// for twice this many nodes ahead, and the blocks they point to this many nodes ahead, once those lines are in.
constexpr uint64_t prefetchDistance = 8;

void prefetchAhead(const Vector<Reference<SceneNode>>& children, uint64_t i, uint64_t limit) {
  if (i + 2 * prefetchDistance < limit) {
    // The lines a model node takes, asked for before its type is known: a node of a smaller type ends earlier, so
    // the addresses are worked out as numbers, never as pointers into (or past) the node; a prefetch reads
    // nothing and never faults.
    const uintptr_t node = reinterpret_cast<uintptr_t>(children[i + 2 * prefetchDistance].get());
    for (size_t offset = 0; offset < sizeof(SceneNodeModel); offset += 64)
      __builtin_prefetch(reinterpret_cast<const void*>(node + offset));
  }
  if (i + prefetchDistance < limit) {
    const SceneNode* node = children[i + prefetchDistance].get();
    if (node->getType() == NODE_TYPE_MODEL) static_cast<const SceneNodeModel*>(node)->prefetchForWriting();
  }
}

void writeNodes(const Vector<Reference<SceneNode>>& children, uint64_t first, uint64_t end, OStream& stream,
                unsigned depth, const WriteOptions& options) {
  for (uint64_t i = first; i < end; ++i) {
    prefetchAhead(children, i, end);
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

// The run is cut into blocks of nodes. Each thread (the calling one among them) formats one block at a time into a
// slot of its own and, in its turn, when the blocks before it are in the stream, hands it to the stream itself:
// the text goes out from the cache of the core that made it, while the other thread formats the next block. A
// thread waiting for its turn sleeps (the pipeline shares the machine with the host).
//
// Where the run ends is found as the blocks are formatted: a block stops at the first node that is not a model,
// and the run ends with that block. Blocks formatted past the end are dropped, failures in them included; the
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
        memory_(num_slots_),
        runner_(static_cast<unsigned>(num_slots_)) {}

  // Writes the run and returns the index after it; throws the failure of its first failing node (or the
  // stream's).
  uint64_t write() {
    runner_.run(num_blocks_, [this](size_t block) { formatAndHandOver(block); });
    return end_;
  }

 private:
  // Each on cache lines of its own: a thread moves its slot's window on every append.
  struct alignas(128) Slot {
    BlockStream text;
    // The block's failure, and the first node it met that is not a model (limit_ when there was none).
    std::exception_ptr failure;
    uint64_t run_end = 0;
  };

  void formatAndHandOver(uint64_t block) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ended_) return;
    lock.unlock();
    // The blocks in hand are those from written_ on, one a thread at most: each has a slot of its own.
    Slot& slot = slots_[block % num_slots_];
    format(block, slot);
    lock.lock();
    turn_.wait(lock, [&] { return ended_ || written_ == block; });
    if (ended_) return;
    lock.unlock();
    // The stream is this thread's until written_ moves on. The last block of the children always ends the run.
    const bool last = slot.failure || slot.run_end < limit_ || block + 1 == num_blocks_;
    try {
      if (slot.failure) std::rethrow_exception(slot.failure);
      stream_.appendBlock(slot.text.data(), slot.text.size());
    } catch (...) {
      endRun(slot.run_end);
      throw;
    }
    if (last) {
      endRun(slot.run_end);
      return;
    }
    lock.lock();
    written_ = block + 1;
    turn_.notify_all();
  }

  void format(uint64_t block, Slot& slot) {
    slot.text.reset(memory_.room(block % num_slots_));
    slot.failure = nullptr;
    const uint64_t from = first_ + block * nodesPerBlock;
    const uint64_t to = std::min(limit_, from + nodesPerBlock);
    slot.run_end = limit_;
    try {
      for (uint64_t i = from; i < to; ++i) {
        if (!isModel(children_[i])) {
          slot.run_end = i;
          break;
        }
        prefetchAhead(children_, i, to);
        children_[i]->writeXML(slot.text, depth_, options_);
        if (i + 1 < limit_) slot.text.append('\n');
      }
    } catch (...) {
      slot.failure = std::current_exception();
    }
  }

  // Wakes the thread waiting for its turn, which drops its block; the blocks after it are not formatted.
  void endRun(uint64_t end) {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = end;
    ended_ = true;
    turn_.notify_all();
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
  std::mutex mutex_;
  std::condition_variable turn_;
  // Under mutex_: the blocks in the stream, and whether the run has ended and where.
  uint64_t written_ = 0;
  bool ended_ = false;
  uint64_t end_ = 0;
  ThreadRunner runner_;
};

}  // namespace

unsigned defaultModelRunWorkers() { return std::min(usefulRunnerThreads() - 1, maxThreads); }

uint64_t writeModelRun(const Vector<Reference<SceneNode>>& children, uint64_t first, OStream& stream, unsigned depth,
                       const WriteOptions& options, unsigned workers) {
  const uint64_t limit = children.size();
  // A run shorter than the threaded length is written here; a longer one is only known to be that long.
  uint64_t end = runEnd(children, first, std::min(limit, first + minThreadedModelRun));
  // The nodes from first on are at most that many blocks.
  const uint64_t blocks = (limit - first + nodesPerBlock - 1) / nodesPerBlock;
  const unsigned threads = std::min({workers, maxThreads, runnerThreadsFor(blocks, blocksPerThread)});
  std::unique_ptr<BlockPipeline> pipeline;
  if (end - first == minThreadedModelRun && threads >= 2) {
    try {
      pipeline = std::make_unique<BlockPipeline>(children, first, depth, options, stream, threads);
    } catch (const std::bad_alloc&) {
      // No room for the slots: the nodes are written one after the other.
    }
    if (pipeline) return pipeline->write();
  }
  end = runEnd(children, end, limit);
  writeNodes(children, first, end, stream, depth, options);
  return end;
}

}  // namespace Zorvan
