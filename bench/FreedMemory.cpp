/*
 * Takes fresh anonymous pages, writes one byte in every 4096 so that they become resident, and
 * returns them at once.
 */
#include "FreedMemory.h"

#include <sys/mman.h>

namespace FreedMemory {

void touchAndFree(std::size_t bytes) {
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return;
  ::madvise(block, bytes, MADV_HUGEPAGE);
  // Volatile, so that the compiler keeps writes whose values nobody reads.
  volatile char* touched = static_cast<char*>(block);
  for (std::size_t i = 0; i < bytes; i += 4096) touched[i] = 1;
  ::munmap(block, bytes);
}

}  // namespace FreedMemory
