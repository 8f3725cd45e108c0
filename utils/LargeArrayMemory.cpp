#include "utils/LargeArrayMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace LargeArrayMemory {

namespace {

constexpr uint64_t hugePage = uint64_t(2) << 20;
// From this size on a block is mapped on its own; below it calloc's pooled memory is cheaper.
constexpr uint64_t mappedFrom = uint64_t(4) << 20;

uint64_t mappedSize(uint64_t bytes) { return (bytes + hugePage - 1) & ~(hugePage - 1); }

}  // namespace

void* allocateZeroed(uint64_t bytes) {
  if (bytes < mappedFrom) {
    void* block = std::calloc(bytes > 0 ? bytes : 1, 1);
    if (!block) throw std::bad_alloc();
    return block;
  }
  if (bytes > UINT64_MAX - 2 * hugePage) throw std::bad_alloc();
  const uint64_t size = mappedSize(bytes);
  // One huge page more than needed, so the block can start on a huge-page boundary; the slack is unmapped.
  void* mapped = ::mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + hugePage - 1) & ~(uintptr_t(hugePage) - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const uintptr_t end = start + size + hugePage;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  // Only advice: a kernel without huge pages gives ordinary ones.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void release(void* block, uint64_t bytes) {
  if (!block) return;
  if (bytes < mappedFrom)
    std::free(block);
  else
    ::munmap(block, mappedSize(bytes));
}

}  // namespace LargeArrayMemory
