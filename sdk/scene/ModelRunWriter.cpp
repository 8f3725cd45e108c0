#include "sdk/scene/ModelRunWriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/errors/Check.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/threads/ThreadRunner.h"

namespace Zorvan {

namespace {

// Nodes of a full block, about 850 KB of text for the models of an export. The first blocks of a run are
// smaller, doubling up to a full one, so that the stream gets its first block soon after the run starts.
constexpr uint64_t nodesPerBlock = 2048;
constexpr unsigned rampBlocks = 3;
constexpr uint64_t firstBlockNodes = nodesPerBlock >> rampBlocks;
constexpr unsigned maxThreads = 2;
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

bool isModel(const Reference<SceneNode>& node) { return node->getType() == NODE_TYPE_MODEL; }

// Writes the model nodes from children[first] on and returns the index of the first node that is not one: where
// the run ends is found as it is written, not by a pass over every node of it first (a node's memory is fetched
// once).
uint64_t writeModels(const Vector<Reference<SceneNode>>& children, uint64_t first, OStream& stream, unsigned depth,
                     const WriteOptions& options) {
  const uint64_t limit = children.size();
  uint64_t i = first;
  for (; i < limit && isModel(children[i]); ++i) {
    prefetchAhead(children, i, limit);
    children[i]->writeXML(stream, depth, options);
    if (i + 1 < limit) stream.append('\n');
  }
  return i;
}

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

// The run is cut into blocks of nodes, each formatted by one thread (the calling one among them) into a slot of its
// own, and the blocks go into the stream in order. A block goes out best from the cache of the core that formatted
// it: the system copies a block another core wrote about a tenth slower. So a thread holds on to the blocks it has
// formatted while it formats its next one, and between every few nodes it looks whether the stream has come to the
// first of them; if so it writes them, and the formatted blocks after them that nobody holds, and formats on. It
// lets go of its blocks when it stops formatting: before it sleeps because the block it is to format has no free
// slot (that is while the stream is busy with the blocks before it), and when the run has no blocks left for it. A
// block nobody holds is written by whichever thread has the stream, so the stream never waits for a thread to wake,
// and no thread waits for its turn. Nor does it wait long for a holder taken off its processor: another thread that
// finds the stream waiting for the same held block over several of its own looks writes it.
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
        num_threads_(static_cast<unsigned>(std::min<uint64_t>(threads, num_blocks_))),
        num_slots_(std::min<uint64_t>(num_threads_ * slotsPerThread, num_blocks_)),
        slots_(new Slot[num_slots_]),
        memory_(num_slots_),
        runner_(num_threads_) {}

  // Writes the run and returns the index after it; throws the failure of its first failing node (or the
  // stream's).
  uint64_t write() {
    runner_.run(num_threads_, [this](size_t thread) { formatBlocks(static_cast<unsigned>(thread) + 1); });
    return end_;
  }

 private:
  static constexpr uint64_t none = ~uint64_t(0);
  // The holder of a block any thread may write; the threads are numbered from 1.
  static constexpr unsigned nobody = 0;
  // A thread's slots: the block it holds and the one it formats.
  static constexpr uint64_t slotsPerThread = 2;
  // The nodes formatted between two looks at the stream: a few microseconds of work.
  static constexpr uint64_t nodesBetweenLooks = 32;
  // The looks after which a thread writes a block the stream waits for that another thread holds: from the third,
  // the holder has had at least one whole interval of its own to look.
  static constexpr unsigned lookouts = 3;

  // Each on cache lines of its own: a thread moves its slot's window on every append.
  struct alignas(128) Slot {
    BlockStream text;
    // The block's failure, and the first node it met that is not a model (limit_ when there was none).
    std::exception_ptr failure;
    uint64_t run_end = 0;
    // Under mutex_: the block in the slot plus one once it is formatted, and the thread that holds on to it to write
    // it itself until the stream takes it.
    uint64_t formatted = 0;
    unsigned holder = nobody;
  };

  Slot& slotOf(uint64_t block) { return slots_[block % num_slots_]; }

  // The share of thread me: the blocks it takes, in order, until the run has none left or is over.
  void formatBlocks(unsigned me) {
    // The first of the blocks the thread holds, which the stream comes to first.
    uint64_t firstHeld = none;
    for (;;) {
      const uint64_t block = next_.fetch_add(1, std::memory_order_relaxed);
      if (block >= num_blocks_ || !takeSlot(block, me, firstHeld)) break;
      format(block, me, firstHeld);
      offer(block, me, firstHeld);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    letGo(lock, me);
  }

  // Sleeps until the slot of the block is free (the block that had it is in the stream), letting go of the blocks
  // held first; false once the run is over. The block the stream waits for always has its slot: the blocks are
  // taken in order, at most one a slot ahead of it.
  bool takeSlot(uint64_t block, unsigned me, uint64_t& firstHeld) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ended_ && block >= written_ + num_slots_) {
      letGo(lock, me);
      firstHeld = none;
      slotFreed_.wait(lock, [&] { return ended_ || block < written_ + num_slots_; });
    }
    return !ended_;
  }

  // Formats the block into its slot, looking between nodes whether the stream waits for the first block held (a
  // failure of the stream then leaves from here; a node's failure is the block's).
  void format(uint64_t block, unsigned me, uint64_t& firstHeld) {
    Slot& slot = slotOf(block);
    slot.text.reset(memory_.room(block % num_slots_), memory_.roomBytes());
    slot.failure = nullptr;
    const uint64_t from = first_ + blockStart(block);
    const uint64_t to = std::min(limit_, first_ + blockStart(block + 1));
    slot.run_end = limit_;
    Stall stall;
    for (uint64_t i = from; i < to; ++i) {
      if (!isModel(children_[i])) {
        slot.run_end = i;
        break;
      }
      if ((i - from) % nodesBetweenLooks == 0) lookAtStream(me, firstHeld, stall);
      prefetchAhead(children_, i, to);
      try {
        children_[i]->writeXML(slot.text, depth_, options_);
        if (i + 1 < limit_) slot.text.append('\n');
      } catch (...) {
        slot.failure = std::current_exception();
        break;
      }
    }
  }

  // The block the stream waits for while another thread holds it, and the looks this thread has found it so.
  struct Stall {
    uint64_t block = none;
    unsigned looks = 0;
  };

  // Between nodes: when the stream waits for a block this thread holds, writes it and the ready blocks after it.
  // A block another thread holds is written here once the stream has waited for it over lookouts looks of this
  // thread: its holder, which looks as often, has missed its own (it is off its processor), and the stream need not
  // wait until it is back.
  void lookAtStream(unsigned me, uint64_t& firstHeld, Stall& stall) {
    const uint64_t waited = streamWants_.load(std::memory_order_acquire);
    if (waited == none) return;
    // Past the first block held: another thread wrote that one meanwhile.
    const bool mine = firstHeld != none && waited >= firstHeld;
    if (!mine) {
      if (waited != stall.block) stall = Stall{waited, 0};
      if (++stall.looks < lookouts) return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slotOf(waited);
    if (!writing_ && !ended_ && written_ == waited && slot.formatted == waited + 1 && (slot.holder == me || !mine)) {
      slot.holder = nobody;
      writeReadyBlocks(lock, me);
    }
    firstHeld = firstHeldBy(me);
    stall = Stall{};
  }

  // The block is formatted: the thread holds on to it, and the stream, when free, takes what is ready.
  void offer(uint64_t block, unsigned me, uint64_t& firstHeld) {
    std::unique_lock<std::mutex> lock(mutex_);
    ZV_CHECK(block >= written_, "the stream takes a block only once it is formatted");
    Slot& slot = slotOf(block);
    slot.formatted = block + 1;
    slot.holder = me;
    if (!writing_ && !ended_) writeReadyBlocks(lock, me);
    firstHeld = firstHeldBy(me);
  }

  // The thread formats no more for now: any thread may write the blocks it held, itself first when the stream is
  // free.
  void letGo(std::unique_lock<std::mutex>& lock, unsigned me) {
    for (uint64_t s = 0; s < num_slots_; ++s)
      if (slots_[s].holder == me) slots_[s].holder = nobody;
    if (!writing_ && !ended_) writeReadyBlocks(lock, nobody);
  }

  // The first block the thread holds, or none; under mutex_.
  uint64_t firstHeldBy(unsigned me) const {
    uint64_t first = none;
    for (uint64_t s = 0; s < num_slots_; ++s)
      if (slots_[s].holder == me) {
        ZV_CHECK(slots_[s].formatted > written_, "a block held is one the stream has not taken");
        first = std::min(first, slots_[s].formatted - 1);
      }
    return first;
  }

  // Takes the stream and writes, in order, the formatted blocks it waits for, the lock let go meanwhile; gives the
  // stream up when the next block is not formatted yet, another thread holds it (mine are the blocks thread me
  // holds), or the run is over. The last block of the children always ends the run.
  void writeReadyBlocks(std::unique_lock<std::mutex>& lock, unsigned mine) {
    writing_ = true;
    streamWants_.store(none, std::memory_order_relaxed);
    for (;;) {
      Slot& slot = slotOf(written_);
      if (ended_ || slot.formatted != written_ + 1 || (slot.holder != nobody && slot.holder != mine)) break;
      const uint64_t block = written_;
      const bool last = slot.failure || slot.run_end < limit_ || block + 1 == num_blocks_;
      lock.unlock();
      try {
        if (slot.failure) std::rethrow_exception(slot.failure);
        stream_.appendBlock(slot.text.data(), slot.text.size());
      } catch (...) {
        lock.lock();
        endRun(slot.run_end);
        throw;
      }
      lock.lock();
      written_ = block + 1;
      slot.holder = nobody;
      if (last) endRun(slot.run_end);
      slotFreed_.notify_all();
    }
    writing_ = false;
    // Published only when the stream waits for a block held: a block still being formatted goes out with its offer.
    if (!ended_ && slotOf(written_).formatted == written_ + 1) streamWants_.store(written_, std::memory_order_release);
  }

  // The threads waiting for a slot drop their blocks; the blocks after them are not formatted.
  void endRun(uint64_t end) {
    end_ = end;
    ended_ = true;
    writing_ = false;
    streamWants_.store(none, std::memory_order_relaxed);
    slotFreed_.notify_all();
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
  // The next block a thread takes.
  std::atomic<uint64_t> next_{0};
  // Under mutex_: the blocks in the stream, whether a thread is writing to it, and whether the run is over (where
  // end_, set with it, says).
  std::mutex mutex_;
  std::condition_variable slotFreed_;
  uint64_t written_ = 0;
  bool writing_ = false;
  bool ended_ = false;
  uint64_t end_ = 0;
  // The block the stream waits for while no thread writes to it and another thread holds it, else none: what the
  // threads look at between nodes without taking the lock. Set under mutex_.
  std::atomic<uint64_t> streamWants_{none};
  ThreadRunner runner_;
};

}  // namespace

unsigned defaultModelRunWorkers() { return std::min(usefulRunnerThreads() - 1, maxThreads); }

uint64_t writeModelRun(const Vector<Reference<SceneNode>>& children, uint64_t first, OStream& stream, unsigned depth,
                       const WriteOptions& options, unsigned workers) {
  const uint64_t limit = children.size();
  // The nodes from first on are at most that many blocks.
  const uint64_t blocks = blocksFor(limit - first);
  const unsigned threads = std::min({workers, maxThreads, runnerThreadsFor(blocks, blocksPerThread)});
  // The threads take a run once its first minThreadedModelRun nodes are models; a shorter run, or one without
  // threads, is written here.
  if (threads >= 2 &&
      runEnd(children, first, std::min(limit, first + minThreadedModelRun)) - first == minThreadedModelRun) {
    std::unique_ptr<BlockPipeline> pipeline;
    try {
      pipeline = std::make_unique<BlockPipeline>(children, first, depth, options, stream, threads);
    } catch (const std::bad_alloc&) {
      // No room for the slots: the nodes are written one after the other.
    }
    if (pipeline) return pipeline->write();
  }
  return writeModels(children, first, stream, depth, options);
}

}  // namespace Zorvan
