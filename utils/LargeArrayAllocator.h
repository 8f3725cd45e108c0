// A standard allocator over LargeArrayMemory, for std::vector and its kin holding the large scratch arrays of
// one piece of work: a block of a megabyte or more comes as fresh huge pages, so its first touch costs a page
// fault per 2 MB instead of one per 4 KB (a block of 1 MB may take a whole huge page). The storage comes
// zero-filled, so an element made without a value (resize(n), vector(n)) is default-initialised on the zeroes
// already there, not cleared again: a mapped array's pages are first touched where it is filled, by the threads
// that fill it (a mid-sized block comes with its pages present). (A record with member initialisers still runs
// them.) Elements dropped and added again by resizing within the capacity keep their old bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "utils/LargeArrayMemory.h"

template <class T>
struct LargeArrayAllocator {
  using value_type = T;

  LargeArrayAllocator() = default;
  template <class U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

  // Blocks from this size on are mapped on their own.
  static constexpr std::uint64_t mapFrom = std::uint64_t(1) << 20;

  T* allocate(std::size_t count) {
    if (count > UINT64_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(LargeArrayMemory::allocateZeroed(std::uint64_t(count) * sizeof(T), mapFrom));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    LargeArrayMemory::release(block, std::uint64_t(count) * sizeof(T), mapFrom);
  }

  // Default-initialises: the zero-filled storage stands for value-initialised plain records.
  template <class U>
  void construct(U* element) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(element)) U;
  }
  template <class U, class... Args>
  void construct(U* element, Args&&... args) {
    ::new (static_cast<void*>(element)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const LargeArrayAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector of plain records over the allocator.
template <class T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;
