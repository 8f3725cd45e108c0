#include "utils/os/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>

#if defined(ZV_OS_LINUX)
// The advice came with Linux 5.14; older C libraries do not name it. A kernel that does not know it refuses the
// call, and the pages are faulted in on first touch instead.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace OS {

#if defined(ZV_OS_LINUX)

bool pagesMove() { return true; }

void* reserveAddresses(uint64_t bytes) {
  void* range = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return range == MAP_FAILED ? nullptr : range;
}

bool growInPlace(void* block, uint64_t oldBytes, uint64_t newBytes) {
  return ::mremap(block, oldBytes, newBytes, 0) != MAP_FAILED;
}

bool movePages(void* from, uint64_t oldBytes, uint64_t newBytes, void* to) {
  return ::mremap(from, oldBytes, newBytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
}

// Only advice: a kernel without transparent huge pages gives ordinary ones.
void adviseHugePages(void* start, uint64_t bytes) { ::madvise(start, bytes, MADV_HUGEPAGE); }

void makePresentForWriting(void* start, uint64_t bytes) { ::madvise(start, bytes, MADV_POPULATE_WRITE); }

void givePagesBack(void* start, uint64_t bytes, bool now) { ::madvise(start, bytes, now ? MADV_DONTNEED : MADV_FREE); }

#else

// POSIX maps and unmaps, and gives no advice that concerns these calls: pages neither move nor grow in place, and
// come in ordinary size on first touch.

bool pagesMove() { return false; }

void* reserveAddresses(uint64_t bytes) {
  void* range = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return range == MAP_FAILED ? nullptr : range;
}

bool growInPlace(void*, uint64_t, uint64_t) { return false; }

bool movePages(void*, uint64_t, uint64_t, void*) { return false; }

void adviseHugePages(void*, uint64_t) {}

void makePresentForWriting(void*, uint64_t) {}

// Fresh pages mapped over the range give its pages back at once; pages to be taken back later stay as they are,
// held until the range is reused or unmapped.
void givePagesBack(void* start, uint64_t bytes, bool now) {
  if (now) (void)::mmap(start, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
}

#endif

}  // namespace OS
