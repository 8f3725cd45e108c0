#include "sdk/scene/ModelRunWriter.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/threads/ThreadRunner.h"

namespace Zorvan {

namespace {

// Nodes of a full block, about 850 KB of text for the models of an export. The first blocks of a run are
// smaller, doubling up to a full one, so that the stream gets its first block soon after the run starts.
constexpr uint64_t nodesPerBlock = 2048;
constexpr unsigned rampBlocks = 3;
constexpr uint64_t firstBlockNodes = nodesPerBlock >> rampBlocks;
constexpr unsigned maxThreads = 3;
// The blocks a thread of its own is worth.
constexpr uint64_t blocksPerThread = 1;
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
  // Empties the block and starts it over in room (bytes long).
  void reset(char* room, size_t bytes) {
    grown_.reset();
    start_ = room;
    capacity_ = bytes;
    setWindow(room, room + bytes);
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

// The slots' room: one mapped block of the large arrays' memory, which keeps it for the process's next runs when a
// run is over (LargeArrayMemory.h), so that the kernel need not clear fresh pages for every run, and may take them
// back when it runs short. It is of whole mapped units, shared out evenly, so that none of it is cleared when it is
// taken: a slot's text is always written before it is read, so a kept block serves as it is.
class SlotMemory {
 public:
  explicit SlotMemory(size_t slots)
      : block_(LargeArrayMemory::allocateForOverwrite(wholeUnits(slots * slotRoom), wholeUnits(slots * slotRoom))),
        room_(block_.bytes / slots / 64 * 64) {}
  ~SlotMemory() { LargeArrayMemory::release(block_); }
  SlotMemory(const SlotMemory&) = delete;
  SlotMemory& operator=(const SlotMemory&) = delete;

  char* room(size_t slot) const { return static_cast<char*>(block_.data) + slot * room_; }
  // The bytes of each slot's room, slotRoom at least.
  size_t roomBytes() const { return room_; }

 private:
  static uint64_t wholeUnits(uint64_t bytes) {
    return (bytes + LargeArrayMemory::mappedUnit - 1) / LargeArrayMemory::mappedUnit * LargeArrayMemory::mappedUnit;
  }

  LargeArrayMemory::Block block_;
  size_t room_;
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

// The nodes before block b of a run.
uint64_t blockStart(uint64_t b) {
  if (b <= rampBlocks) return firstBlockNodes * ((uint64_t(1) << b) - 1);
  return blockStart(rampBlocks) + (b - rampBlocks) * nodesPerBlock;
}

// The blocks of a run of so many nodes.
uint64_t blocksFor(uint64_t nodes) {
  uint64_t b = 0;
  while (b < rampBlocks && blockStart(b) < nodes) ++b;
  if (blockStart(b) >= nodes) return b;
  return rampBlocks + (nodes - blockStart(rampBlocks) + nodesPerBlock - 1) / nodesPerBlock;
}

// A thread waiting for its turn at the stream does not sleep at first: its waits are mostly shorter than the write
// of a block, and a sleeping thread can take far longer to wake (on a virtual machine whose idle processors halt, a
// millisecond or more). It spins for spinFor, then gives its processor to any other thread that is ready to run
// between looks, and sleeps after lookFor. A waiting thread writes the block whose turn it is when that block has
// been formatted for takeAfter and its own thread has not come for it: on a busy machine, that thread may have
// lost its processor.
constexpr std::chrono::microseconds spinFor(50);
constexpr std::chrono::microseconds takeAfter(30);
constexpr std::chrono::microseconds lookFor(2000);

void pauseOnce() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The run is cut into blocks of nodes. Each thread (the calling one among them) formats one block at a time into a
// slot of its own and, in its turn, when the blocks before it are in the stream, hands it to the stream itself:
// the text goes out from the cache of the core that made it, which the system copies from about a fifth faster
// than from another core's, while the other threads format the next blocks. A thread waiting for its turn takes the
// block before it when the thread that formatted it does not come; that block's slot is then the one more than a
// thread each.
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
        num_blocks_(blocksFor(limit_ - first)),
        num_slots_(std::min<uint64_t>(threads + 1, num_blocks_)),
        slots_(new Slot[num_slots_]),
        memory_(num_slots_),
        runner_(static_cast<unsigned>(std::min<uint64_t>(threads, num_blocks_))) {}

  // Writes the run and returns the index after it; throws the failure of its first failing node (or the
  // stream's).
  uint64_t write() {
    runner_.run(num_blocks_, [this](size_t block) { formatAndWrite(block); });
    return end_;
  }

 private:
  // Each on cache lines of its own: a thread moves its slot's window on every append.
  struct alignas(128) Slot {
    BlockStream text;
    // The block's failure, and the first node it met that is not a model (limit_ when there was none).
    std::exception_ptr failure;
    uint64_t run_end = 0;
    // The block in the slot plus one once it is formatted: the fields above are then read by the thread that
    // takes it.
    std::atomic<uint64_t> formatted{0};
  };

  // The run is over: no block's turn comes any more.
  static constexpr uint64_t ended = UINT64_MAX;

  Slot& slotOf(uint64_t block) { return slots_[block % num_slots_]; }

  // The blocks in hand are those from turn_ on, each in a slot of its own: one a thread, and the one taken from a
  // thread that did not come for it, in the stream.
  void formatAndWrite(uint64_t block) {
    if (turn_.load() == ended) return;
    Slot& slot = slotOf(block);
    format(block, slot);
    slot.formatted.store(block + 1);
    waitToWrite(block);
  }

  void format(uint64_t block, Slot& slot) {
    slot.text.reset(memory_.room(block % num_slots_), memory_.roomBytes());
    slot.failure = nullptr;
    const uint64_t from = first_ + blockStart(block);
    const uint64_t to = std::min(limit_, first_ + blockStart(block + 1));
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

  // Waits for the turn of this thread's block and writes it, unless another thread took it; writes a block before it
  // whose thread does not come for it. Returns once the block is taken or the run has ended.
  void waitToWrite(uint64_t own) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    uint64_t seen = ended;  // the turn looked at, since seenAt
    Clock::time_point seenAt = start;
    bool yielding = false;
    for (unsigned n = 1;; ++n) {
      const uint64_t turn = turn_.load();
      if (turn == ended || turn > own) return;
      if (turn == own) {
        if (take(own)) handOver(own);
        return;
      }
      if (n % 64 != 0) {
        if (yielding)
          sched_yield();
        else
          pauseOnce();
        continue;
      }
      const Clock::time_point now = Clock::now();
      if (turn != seen || slotOf(turn).formatted.load() != turn + 1) {
        seen = slotOf(turn).formatted.load() == turn + 1 ? turn : ended;
        seenAt = now;
      } else if (now - seenAt >= takeAfter && take(turn)) {
        handOver(turn);
        continue;
      }
      yielding = now - start >= spinFor;
      if (now - start < lookFor) continue;
      sleepers_.fetch_add(1);
      turn_.wait(turn);
      sleepers_.fetch_sub(1);
    }
  }

  // The right to write the block whose turn it is, for one thread only.
  bool take(uint64_t block) {
    uint64_t expected = block;
    return taken_.compare_exchange_strong(expected, block + 1);
  }

  // The stream is this thread's until turn_ moves on. The last block of the children always ends the run.
  void handOver(uint64_t block) {
    Slot& slot = slotOf(block);
    const bool last = slot.failure || slot.run_end < limit_ || block + 1 == num_blocks_;
    try {
      if (slot.failure) std::rethrow_exception(slot.failure);
      stream_.appendBlock(slot.text.data(), slot.text.size());
    } catch (...) {
      endRun(slot.run_end);
      throw;
    }
    if (last)
      endRun(slot.run_end);
    else
      passTurn(block + 1);
  }

  void passTurn(uint64_t turn) {
    turn_.store(turn);
    if (sleepers_.load() > 0) turn_.notify_all();
  }

  // The threads waiting for their turn drop their blocks; the blocks after them are not formatted.
  void endRun(uint64_t end) {
    end_ = end;
    passTurn(ended);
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
  // The next block to go into the stream (ended once the run is over, where end_, set before, says), and the
  // blocks taken to be written: turn_ or one more.
  std::atomic<uint64_t> turn_{0};
  std::atomic<uint64_t> taken_{0};
  std::atomic<unsigned> sleepers_{0};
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
  const uint64_t blocks = blocksFor(limit - first);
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
