// Zero-filled storage for the large arrays of plain records (mesh vertices, normals, texture coordinates,
// polygons): a block of a few megabytes or more comes straight from the system as fresh pages, which are zero
// already, so nothing is cleared by hand, and transparent huge pages are asked for so that the first touch of
// a big array costs few page faults. Smaller blocks come from the C heap; from populatedFrom bytes on, their
// pages are made present in one call before they are cleared, which costs far less than a page fault for every
// 4 KB. A mapped block grows without copying.
#pragma once

#include <cstdint>

namespace LargeArrayMemory {

// From this size on a block is mapped on its own (and grows without copying); below it calloc's pooled memory
// is cheaper.
inline constexpr uint64_t mappedFrom = uint64_t(4) << 20;

// From this size on a block from the C heap has its whole pages made present before it is cleared.
inline constexpr uint64_t populatedFrom = uint64_t(64) << 10;

// bytes zero-filled bytes, aligned for any plain record, mapped on their own from mapFrom bytes on. Never
// returns null: throws std::bad_alloc.
void* allocateZeroed(uint64_t bytes, uint64_t mapFrom = mappedFrom);
// Makes a block from allocateZeroed of old_bytes hold new_bytes (more), keeping its content; the added bytes
// read as zero. A mapped block keeps its pages: they are moved, not copied. Returns the block's address (the old
// one is invalid from then on); throws std::bad_alloc and leaves the block as it was when it cannot grow.
void* growZeroed(void* block, uint64_t old_bytes, uint64_t new_bytes);
// Releases a block from allocateZeroed; bytes and mapFrom must be those it was asked with. Null is ignored.
void release(void* block, uint64_t bytes, uint64_t mapFrom = mappedFrom);

}  // namespace LargeArrayMemory
