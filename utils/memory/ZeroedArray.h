// A fixed number of plain records that start as zero bytes, for the large scratch arrays of one piece of work.
// The storage comes zero-filled from LargeArrayMemory and nothing clears it again: a block of a megabyte or more
// comes as fresh huge pages, first touched where the array is filled, by the threads that fill it, or as a block
// kept from an earlier array of the same size, cleared. The length is set once, so no element ever comes back
// holding what an earlier one held. Meant for records whose value at zero bytes is their default (numbers, the
// vector records, records without member initialisers). An array written in full before it is read is made with
// forOverwrite, and skips the clearing of a kept block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "utils/errors/Check.h"
#include "utils/memory/LargeArrayMemory.h"

template <class T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a zeroed array holds plain records");

 public:
  // Blocks from this size on are mapped on their own.
  static constexpr std::uint64_t mapFrom = std::uint64_t(1) << 20;

  ZeroedArray() noexcept = default;
  explicit ZeroedArray(std::size_t count) {
    if (count > UINT64_MAX / sizeof(T)) throw std::bad_array_new_length();
    block_ = LargeArrayMemory::allocateZeroed(std::uint64_t(count) * sizeof(T), mapFrom);
    size_ = count;
  }
  // An array of count elements each of which is written before any is read: its storage may hold what an earlier
  // array left (in the checked build, Zorvan::unwrittenByte throughout).
  static ZeroedArray forOverwrite(std::size_t count) {
    if (count > UINT64_MAX / sizeof(T)) throw std::bad_array_new_length();
    ZeroedArray array;
    array.block_ = LargeArrayMemory::allocateForOverwrite(std::uint64_t(count) * sizeof(T), mapFrom);
    Zorvan::markUnwritten(array.block_.data, count * sizeof(T));
    array.size_ = count;
    return array;
  }
  ~ZeroedArray() { LargeArrayMemory::release(block_); }
  ZeroedArray(ZeroedArray&& other) noexcept
      : block_(std::exchange(other.block_, LargeArrayMemory::Block())), size_(std::exchange(other.size_, 0)) {}
  ZeroedArray& operator=(ZeroedArray&& other) noexcept {
    ZeroedArray taken(std::move(other));
    swap(taken);
    return *this;
  }
  void swap(ZeroedArray& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(size_, other.size_);
  }

  // Empties the array, its pages given back to the system at once (LargeArrayMemory::releasePages).
  void releasePages() noexcept {
    LargeArrayMemory::releasePages(block_);
    size_ = 0;
  }

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return static_cast<T*>(block_.data); }
  const T* data() const noexcept { return static_cast<const T*>(block_.data); }
  T& operator[](std::size_t i) noexcept { return data()[i]; }
  const T& operator[](std::size_t i) const noexcept { return data()[i]; }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + size_; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size_; }

 private:
  LargeArrayMemory::Block block_;
  std::size_t size_ = 0;
};
