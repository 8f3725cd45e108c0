// Zero-filled storage for the large arrays of plain records, reused from one piece of work to the next.
//
// The arrays are mesh vertices, normals, texture coordinates and polygons. A block of a few megabytes or more comes
// straight from the system as fresh pages, which are zero already, so nothing is cleared by hand, and transparent
// huge pages are asked for so that the first touch of a big array costs few page faults. Smaller blocks come from
// the C heap; from populatedFrom bytes on, their pages are made present in one call before they are cleared, which
// costs far less than a page fault for every 4 KB. A mapped block grows without copying.
//
// A released mapped block is kept, up to keptAtMost bytes in all, and the smallest kept block large enough is handed
// out again for a mapped block, cut to size (the rest stays kept): an export run again over the same document asks
// for the same sizes, and takes its arrays back present instead of having the kernel map, clear and fault in fresh
// pages (and gather huge pages for them) each time; within one export, the arrays of a step that is over serve the
// next. A released block joins the kept blocks right before and after it, so a block cut up by the arrays of one
// piece of work is whole again for the next. When no kept block is large enough, the pages of kept blocks are moved
// side by side into one range, without being copied (each time the smallest that covers what is still missing, cut
// to it, else the largest), and fresh pages fill only what they cannot. Fresh pages are mapped only once as many
// kept bytes have gone back to the system, oldest first (or all of them), so keeping never raises the memory a piece of work holds above what it would
// hold without, whatever work came before. The kernel may take a kept block's pages back whenever it runs short of
// memory. A kept block comes back cleared from allocateZeroed, and as it is for an array written in full before it
// is read.
#pragma once

#include <cstdint>

namespace LargeArrayMemory {

// From this size on a block is mapped on its own (and grows without copying); below it calloc's pooled memory
// is cheaper.
inline constexpr uint64_t mappedFrom = uint64_t(4) << 20;

// Mapped blocks are made of whole units of this size (huge pages); a block of whole units asked for with
// allocateForOverwrite comes with no slack after its end to clear.
inline constexpr uint64_t mappedUnit = uint64_t(2) << 20;

// From this size on a block from the C heap has its whole pages made present before it is cleared.
inline constexpr uint64_t populatedFrom = uint64_t(64) << 10;

// A block of zero-filled bytes and how it was made: mapped on its own, or from the C heap. Growing and releasing
// go by how the block was made, never by its size.
struct Block {
  void* data = nullptr;
  uint64_t bytes = 0;
  bool mapped = false;
};

// Whether a block of so many bytes asked for with mapFrom is mapped on its own.
constexpr bool mapsOnItsOwn(uint64_t bytes, uint64_t mapFrom) { return bytes >= mapFrom; }

// bytes zero-filled bytes, aligned for any plain record, mapped on their own from mapFrom bytes on. Never
// returns an empty block: throws std::bad_alloc.
Block allocateZeroed(uint64_t bytes, uint64_t mapFrom = mappedFrom);
// Makes the block hold new_bytes (more), keeping its content; the added bytes read as zero. A mapped block keeps
// its pages: they are moved, not copied. A block from the C heap moves to a new block made as allocateZeroed
// makes one. Throws std::bad_alloc and leaves the block as it was when it cannot grow.
void growZeroed(Block& block, uint64_t new_bytes);
// Releases the block and leaves it empty. An empty block is ignored.
void release(Block& block) noexcept;

// The mapped blocks kept for reuse hold at most this many bytes; the oldest are given back first.
inline constexpr uint64_t keptAtMost = uint64_t(1) << 30;

// bytes for an array whose every byte is written before it is read, made as allocateZeroed makes a block but
// cleared nowhere: a kept block comes back holding what its last array left in those bytes, or zeros where the
// kernel took its pages back (the rest of its mapping cleared, so that it grows with zeros), a block from the C
// heap holding what the heap left there.
Block allocateForOverwrite(uint64_t bytes, uint64_t mapFrom = mappedFrom);
// Releases the block as release does, but a mapped block's pages go back to the system at once, not when it runs
// short (the block is kept all the same, and comes back with fresh zero pages): for the scratch arrays of work
// that runs while other work comes to hold the most memory it will, which their pages, resident, would add to. An
// empty block is ignored.
void releasePages(Block& block) noexcept;
// Gives every kept block back to the system.
void releaseKept() noexcept;
// The bytes of the blocks kept now.
uint64_t keptBytes() noexcept;

}  // namespace LargeArrayMemory
