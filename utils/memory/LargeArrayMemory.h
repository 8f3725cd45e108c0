// Zero-filled storage for the large arrays of plain records (mesh vertices, normals, texture coordinates,
// polygons): a block of a few megabytes or more comes straight from the system as fresh pages, which are zero
// already, so nothing is cleared by hand, and transparent huge pages are asked for so that the first touch of
// a big array costs few page faults. Smaller blocks come from the C heap; from populatedFrom bytes on, their
// pages are made present in one call before they are cleared, which costs far less than a page fault for every
// 4 KB. A mapped block grows without copying. A released mapped block is kept for the next mapped blocks, which
// are cut from it or grow it, and come back cleared by hand (LargeArrayReuse.h).
#pragma once

#include <cstdint>

namespace LargeArrayMemory {

// From this size on a block is mapped on its own (and grows without copying); below it calloc's pooled memory
// is cheaper.
inline constexpr uint64_t mappedFrom = uint64_t(4) << 20;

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

}  // namespace LargeArrayMemory
