// Raw storage at a chosen alignment, for buffers read with aligned SIMD loads.
//
// For transform-path frames, images and bitmaps. It comes straight from the system allocator and must go back through
// alignedFree.
#pragma once

#include <cstdint>

// size bytes at an address that is a multiple of alignment (a power of two; 0 counts as 1). Never returns null:
// throws std::bad_alloc when the system allocator fails or the request with its padding cannot be represented.
void* alignedMalloc(uint64_t size, uint64_t alignment);

// Releases storage from alignedMalloc; null is ignored.
void alignedFree(void* p);
