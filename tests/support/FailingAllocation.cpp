/*
 * Replaces the plain, array and nothrow forms of operator new with one malloc that a countdown can
 * make fail, and the matching deletes with free. A test arms the countdown, runs its code and
 * disarms it.
 */
#include "tests/support/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts down the allocations; the one that reaches zero throws, once. -1: disarmed.
std::atomic<long> allocationsLeft{-1};

void* allocate(std::size_t size) {
  // Armed with 2, the counter reads 2, 1, 0: two allocations succeed, the third throws and leaves
  // -1, which is disarmed.
  if (allocationsLeft.load(std::memory_order_relaxed) >= 0 &&
      allocationsLeft.fetch_sub(1, std::memory_order_relaxed) == 0)
    throw std::bad_alloc();
  // malloc may answer null for 0 bytes, which would pass for a failure.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace testsupport {

void failAllocationAfter(long succeeding) { allocationsLeft = succeeding < 0 ? -1 : succeeding; }

// A negative count means that the failure fired, or that none was armed.
bool disarmAllocationFailure() { return allocationsLeft.exchange(-1) < 0; }

}  // namespace testsupport

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program.
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
