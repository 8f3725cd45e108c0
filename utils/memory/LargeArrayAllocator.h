// A standard allocator over LargeArrayMemory, for vectors holding the large scratch arrays of one piece of work.
//
// A block of a megabyte or more comes as fresh huge pages, so its first touch costs a page fault per 2 MB instead of
// one per 4 KB (a block of 1 MB may take a whole huge page). A vector over it behaves as any vector: an element made
// without a value (resize(n), vector(n)) is value-initialised, zero for a plain record. The vector makes every element
// it holds, so its storage is asked for as that of an array written in full: a block kept from an earlier array is not
// cleared first. An array that is to start as zeros on fresh storage, untouched until it is filled, is a ZeroedArray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "utils/memory/LargeArrayMemory.h"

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
    return static_cast<T*>(LargeArrayMemory::allocateForOverwrite(std::uint64_t(count) * sizeof(T), mapFrom).data);
  }
  // Every block of this allocator was asked for with mapFrom, which says how it was made.
  void deallocate(T* block, std::size_t count) noexcept {
    const std::uint64_t bytes = std::uint64_t(count) * sizeof(T);
    LargeArrayMemory::Block made{block, bytes, LargeArrayMemory::mapsOnItsOwn(bytes, mapFrom)};
    LargeArrayMemory::release(made);
  }

  template <class U>
  bool operator==(const LargeArrayAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector of plain records over the allocator.
template <class T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;
