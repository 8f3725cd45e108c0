#include "utils/memory/AlignedAllocation.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// The block is over-allocated by a padding of twice the alignment, and the distance from the block start to the
// aligned address is kept in the four bytes just before that address so that alignedFree can find the block.
void* alignedMalloc(uint64_t size, uint64_t alignment) {
  if (alignment == 0) alignment = 1;  // masking with -0 would send the result to address zero plus the padding

  // The distance is stored in 32 bits and may reach the whole padding; refuse what cannot be stored or whose
  // total wraps around instead of handing out a block that is too small.
  if (alignment > std::numeric_limits<uint32_t>::max() / 2) throw std::bad_alloc();
  const uint64_t pad = alignment > 3 ? 2 * alignment : 8;
  if (size > std::numeric_limits<size_t>::max() - pad) throw std::bad_alloc();

  void* block = std::malloc(static_cast<size_t>(size + pad));
  if (block == nullptr) throw std::bad_alloc();

  const uintptr_t blockAddress = reinterpret_cast<uintptr_t>(block);
  const uintptr_t resultAddress = (blockAddress & (0 - static_cast<uintptr_t>(alignment))) + pad;
  const uint32_t distance = static_cast<uint32_t>(resultAddress - blockAddress);

  unsigned char* result = static_cast<unsigned char*>(block) + distance;
  std::memcpy(result - sizeof(distance), &distance, sizeof(distance));
  return result;
}

void alignedFree(void* p) {
  if (p == nullptr) return;
  unsigned char* bytes = static_cast<unsigned char*>(p);
  uint32_t distance;
  std::memcpy(&distance, bytes - sizeof(distance), sizeof(distance));
  std::free(bytes - distance);
}
