// Zero-filled storage for the large arrays of plain records (mesh vertices, normals, texture coordinates,
// polygons): a block of a few megabytes or more comes straight from the system as fresh pages, which are zero
// already, so nothing is cleared by hand, and transparent huge pages are asked for so that the first touch of
// a big array costs few page faults. Smaller blocks come from calloc.
#pragma once

#include <cstdint>

namespace LargeArrayMemory {

// bytes zero-filled bytes, aligned for any plain record. Never returns null: throws std::bad_alloc.
void* allocateZeroed(uint64_t bytes);
// Releases a block from allocateZeroed; bytes must be the size it was asked with. Null is ignored.
void release(void* block, uint64_t bytes);

}  // namespace LargeArrayMemory
