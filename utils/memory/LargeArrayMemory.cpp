#include "utils/memory/LargeArrayMemory.h"

#include "utils/os/LargeMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

namespace LargeArrayMemory {

namespace {

constexpr uint64_t hugePage = mappedUnit;

// The most this copy of the code keeps. The host stand-in's library builds one that keeps nothing, so that a
// process holds one store of kept blocks, the plug-in's, as it would in the real host.
#ifdef ZV_LARGE_ARRAYS_KEEP_NONE
constexpr uint64_t keptHere = 0;
#else
constexpr uint64_t keptHere = keptAtMost;
#endif

uint64_t mappedSize(uint64_t bytes) { return (bytes + hugePage - 1) & ~(hugePage - 1); }

// Makes the whole pages of the block present, as writable zero pages where none was yet, in one call; a kernel
// that cannot do so leaves them to be faulted in on first touch.
void populate(void* block, uint64_t bytes) {
  constexpr uintptr_t page = 4096;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  if (end > start) OS::makePresentForWriting(reinterpret_cast<void*>(start), end - start);
}

// The released mapped blocks kept for reuse, oldest first, by their mapped size. Fresh pages are mapped only once
// as many kept bytes have gone back (oldest first), or all of them: while anything is kept, the large arrays never
// hold more memory than they did already, so keeping never raises a piece of work's peak above what it would be
// without, however large the work before it was. A kept block's pages are the kernel's to take back under memory
// pressure (they then read as zero); until it does, they come back present.
class KeptBlocks {
 public:
  // The smallest kept block of at least that mapped size, taken out and cut to the size (the rest stays kept, a
  // block of its own); null when there is none. Blocks freed early in a piece of work thus serve its later arrays
  // too.
  void* take(uint64_t size) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned best = count_;
    for (unsigned i = 0; i < count_; ++i)
      if (blocks_[i].size >= size && (best == count_ || blocks_[i].size < blocks_[best].size)) best = i;
    if (best == count_) return nullptr;
    return takeOut(best, size).data;
  }

  // Pages toward a block of `missing` more bytes (a mapped size): the smallest kept block that has them, cut to
  // them, else the largest kept block whole; {null, 0} when none is kept.
  Block takeToward(uint64_t missing) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0) return Block();
    unsigned chosen = 0;
    for (unsigned i = 1; i < count_; ++i) {
      const uint64_t size = blocks_[i].size, best = blocks_[chosen].size;
      const bool covers = size >= missing, bestCovers = best >= missing;
      if (covers ? !bestCovers || size < best : !bestCovers && size > best) chosen = i;
    }
    const Kept taken = takeOut(chosen, missing);
    return Block{taken.data, taken.size, true};
  }

  // Fresh pages of that many bytes are about to be mapped for a block in use: kept blocks go back, oldest first,
  // until as many bytes have gone, or all.
  void makeRoomFor(uint64_t fresh) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    for (uint64_t gone = 0; count_ > 0 && gone < fresh;) {
      gone += blocks_[0].size;
      ::munmap(blocks_[0].data, blocks_[0].size);
      removeAt(0);
    }
  }

  // A block in use is released: kept, giving the oldest back while the kept ones would hold too much, or given
  // back itself when it is larger than all that may be kept. It joins the kept blocks right before and after it
  // (the rest of a block it was cut from, mostly), so that a large block cut up by the arrays of one piece of work
  // is whole again for the next. Its content is of no more use: its pages are the kernel's to take whenever it runs
  // short, or at once when pagesNow.
  void release(void* data, uint64_t size, bool pagesNow) noexcept {
    if (size > keptHere) {
      ::munmap(data, size);
      return;
    }
    OS::givePagesBack(data, size, pagesNow);
    std::lock_guard<std::mutex> lock(mutex_);
    for (unsigned i = 0; i < count_;) {
      unsigned char* const start = static_cast<unsigned char*>(blocks_[i].data);
      const bool before = start + blocks_[i].size == data;
      if ((!before && static_cast<unsigned char*>(data) + size != start) || size + blocks_[i].size > keptHere) {
        ++i;
        continue;
      }
      if (before) data = start;
      size += blocks_[i].size;
      removeAt(i);
      i = 0;
    }
    while (count_ > 0 && (count_ == maxBlocks || bytes_ + size > keptHere)) {
      ::munmap(blocks_[0].data, blocks_[0].size);
      removeAt(0);
    }
    blocks_[count_++] = Kept{data, size};
    bytes_ += size;
  }

  // Every kept block given back.
  void releaseAll() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    while (count_ > 0) {
      ::munmap(blocks_[0].data, blocks_[0].size);
      removeAt(0);
    }
  }

  uint64_t bytes() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }

 private:
  struct Kept {
    void* data;
    uint64_t size;
  };
  static constexpr unsigned maxBlocks = 64;

  // Kept block i taken out, cut to at most `most` bytes: the rest stays kept, a block of its own. Sizes are whole
  // huge pages, so the rest starts on a huge-page boundary as every kept block does.
  Kept takeOut(unsigned i, uint64_t most) noexcept {
    Kept taken = blocks_[i];
    removeAt(i);
    if (taken.size > most) {
      blocks_[count_++] = Kept{static_cast<unsigned char*>(taken.data) + most, taken.size - most};
      bytes_ += taken.size - most;
      taken.size = most;
    }
    return taken;
  }

  void removeAt(unsigned i) noexcept {
    bytes_ -= blocks_[i].size;
    std::memmove(&blocks_[i], &blocks_[i + 1], (count_ - i - 1) * sizeof(Kept));
    --count_;
  }

  std::mutex mutex_;
  Kept blocks_[maxBlocks]{};
  unsigned count_ = 0;
  uint64_t bytes_ = 0;
};

// Made before any code runs and never destroyed (it has nothing to destroy): blocks are released until the
// process ends, and a module that holds this code leaves nothing allocated when it is unloaded.
static_assert(std::is_trivially_destructible_v<KeptBlocks>);
constinit KeptBlocks kept;

KeptBlocks& keptBlocks() { return kept; }

// The first huge-page boundary in a range mapped one huge page larger than the block it is for.
void* hugePageStart(void* range) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(range);
  return reinterpret_cast<void*>((start + hugePage - 1) & ~(uintptr_t(hugePage) - 1));
}

// Unmaps the slack of such a range on either side of the size bytes kept from block on.
void unmapAround(void* range, void* block, uint64_t size) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(range), kept = reinterpret_cast<uintptr_t>(block);
  if (kept > start) ::munmap(range, kept - start);
  const uintptr_t end = start + size + hugePage;
  if (end > kept + size) ::munmap(reinterpret_cast<void*>(kept + size), end - (kept + size));
}

// Makes the mapped block hold new_bytes (more) by remapping its pages: in place, or moved whole; the pages added
// are fresh. False, with the block as it was, when its pages cannot move as one (kept blocks of two mappings
// joined); throws std::bad_alloc when no addresses are free for it.
bool remapLarger(Block& block, uint64_t new_bytes) {
  const uint64_t old_size = mappedSize(block.bytes);
  const uint64_t new_size = mappedSize(new_bytes);
  if (new_size == old_size) {
    block.bytes = new_bytes;
    return true;
  }
  keptBlocks().makeRoomFor(new_size - old_size);
  // In place when the addresses after the block are free.
  if (OS::growInPlace(block.data, old_size, new_size)) {
    OS::adviseHugePages(block.data, new_size);
    block.bytes = new_bytes;
    return true;
  }
  // Else onto a free range that starts on a huge-page boundary, so the huge pages move whole.
  if (!OS::pagesMove()) return false;
  void* reserved = OS::reserveAddresses(new_size + hugePage);
  if (!reserved) throw std::bad_alloc();
  void* moved = hugePageStart(reserved);
  if (!OS::movePages(block.data, old_size, new_size, moved)) {
    ::munmap(reserved, new_size + hugePage);
    return false;
  }
  unmapAround(reserved, moved, new_size);
  OS::adviseHugePages(moved, new_size);
  block.data = moved;
  block.bytes = new_bytes;
  return true;
}

// Moves the pages of a kept block (whole huge pages) to the given address, whose range they replace, without
// copying them; returns the bytes moved. A block joined from two mappings cannot move as one: it moves a huge page
// at a time then. Pages that cannot move are given back rather than copied: fresh ones are cheaper than a copy of
// bytes nobody reads.
uint64_t movePages(void* from, uint64_t bytes, void* to) {
  if (OS::movePages(from, bytes, bytes, to)) return bytes;
  for (uint64_t done = 0; done < bytes; done += hugePage)
    if (!OS::movePages(static_cast<unsigned char*>(from) + done, hugePage, hugePage,
                       static_cast<unsigned char*>(to) + done)) {
      ::munmap(static_cast<unsigned char*>(from) + done, bytes - done);
      return done;
    }
  return bytes;
}

// A mapped block of bytes: a kept one when there is one of its mapped size (cleared when asked), else fresh pages.
Block mapBlock(uint64_t bytes, bool cleared) {
  if (bytes > UINT64_MAX - 2 * hugePage) throw std::bad_alloc();
  const uint64_t size = mappedSize(bytes);
  if (void* kept = keptBlocks().take(size)) {
    // A block grown within its mapping counts on the bytes after its end being zero too.
    const uint64_t from = cleared ? 0 : bytes;
    std::memset(static_cast<unsigned char*>(kept) + from, 0, size - from);
    return Block{kept, bytes, true};
  }
  // None is large enough: the pages of kept blocks are moved side by side into one range, and fresh pages are
  // mapped only for what they cannot fill.
  void* reserved = OS::reserveAddresses(size + hugePage);
  if (!reserved) throw std::bad_alloc();
  unsigned char* const start = static_cast<unsigned char*>(hugePageStart(reserved));
  unmapAround(reserved, start, size);
  uint64_t filled = 0;
  while (OS::pagesMove() && filled < size) {
    const Block piece = keptBlocks().takeToward(size - filled);
    if (!piece.data) break;
    const uint64_t moved = movePages(piece.data, piece.bytes, start + filled);
    filled += moved;
    if (moved < piece.bytes) break;
  }
  if (filled < size) {
    keptBlocks().makeRoomFor(size - filled);
    if (::mmap(start + filled, size - filled, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED) {
      ::munmap(start, size);
      throw std::bad_alloc();
    }
  }
  // Only advice: a kernel without huge pages gives ordinary ones.
  OS::adviseHugePages(start, size);
  // The kept pages hold what their last arrays left there; fresh ones are zero. A block grown within its mapping
  // counts on the bytes after its end being zero too.
  const uint64_t from = cleared ? 0 : std::min(bytes, filled);
  std::memset(start + from, 0, filled - from);
  return Block{start, bytes, true};
}

}  // namespace

Block allocateZeroed(uint64_t bytes, uint64_t mapFrom) {
  if (!mapsOnItsOwn(bytes, mapFrom)) {
    if (bytes < populatedFrom) {
      void* block = std::calloc(bytes > 0 ? bytes : 1, 1);
      if (!block) throw std::bad_alloc();
      return Block{block, bytes, false};
    }
    // The pages are made present first, so that clearing them faults none in.
    Block block = allocateForOverwrite(bytes, mapFrom);
    std::memset(block.data, 0, bytes);
    return block;
  }
  return mapBlock(bytes, true);
}

Block allocateForOverwrite(uint64_t bytes, uint64_t mapFrom) {
  if (mapsOnItsOwn(bytes, mapFrom)) return mapBlock(bytes, false);
  // From the C heap, not cleared; a mid-sized block has its pages made present in one call all the same.
  void* block = std::malloc(bytes > 0 ? bytes : 1);
  if (!block) throw std::bad_alloc();
  if (bytes >= populatedFrom) populate(block, bytes);
  return Block{block, bytes, false};
}

namespace {

// The block's content copied into a new block of new_bytes made as allocateZeroed makes one: for a block from the
// C heap, or a mapped one whose pages cannot move as one.
void growByCopying(Block& block, uint64_t new_bytes) {
  Block grown = allocateZeroed(new_bytes);
  if (block.bytes > 0) std::memcpy(grown.data, block.data, block.bytes);
  release(block);
  block = grown;
}

}  // namespace

void growZeroed(Block& block, uint64_t new_bytes) {
  if (!block.mapped || new_bytes > UINT64_MAX - 2 * hugePage || !remapLarger(block, new_bytes))
    growByCopying(block, new_bytes);
}

namespace {

// A mapped block is kept (its pages given back at once when pagesNow), one from the C heap freed.
void releaseBlock(Block& block, bool pagesNow) noexcept {
  if (!block.data) return;
  if (block.mapped) {
    keptBlocks().release(block.data, mappedSize(block.bytes), pagesNow);
  } else {
    std::free(block.data);
  }
  block = Block();
}

}  // namespace

void release(Block& block) noexcept { releaseBlock(block, false); }

void releasePages(Block& block) noexcept { releaseBlock(block, true); }

void releaseKept() noexcept { keptBlocks().releaseAll(); }

uint64_t keptBytes() noexcept { return keptBlocks().bytes(); }

}  // namespace LargeArrayMemory
