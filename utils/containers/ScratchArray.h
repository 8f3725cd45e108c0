// An array of numbers that lives for one piece of work, such as one stretch of a decode. It starts on a room set
// aside for it elsewhere (a share of a SharedRoom, say), and moves to a block of its own only when it outgrows that
// room: from 1 MiB on mapped on its own, on huge pages where the system offers them, smaller ones from the C heap.
// It only grows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "utils/errors/Check.h"
#include "utils/memory/LargeArrayMemory.h"

namespace Zorvan {

template <class T>
class ScratchArray {
 public:
  ScratchArray() = default;
  ScratchArray(ScratchArray&& other) noexcept
      : room_(std::exchange(other.room_, nullptr)),
        room_size_(std::exchange(other.room_size_, 0)),
        block_(std::exchange(other.block_, LargeArrayMemory::Block())),
        size_(std::exchange(other.size_, 0)) {}
  ScratchArray& operator=(ScratchArray&&) = delete;
  ~ScratchArray() { LargeArrayMemory::release(block_); }

  // Room for n elements that the array may use until it needs more; only for an array still empty.
  void startIn(T* room, uint64_t n) {
    room_ = room;
    room_size_ = n;
  }
  void reserve(uint64_t n) {
    if (n > capacity()) growTo(n);
  }
  // The added elements are zero.
  void resize(uint64_t n) {
    reserve(n);
    if (n > size_) std::fill(data() + size_, data() + n, T(0));
    size_ = std::max(size_, n);
  }
  void push_back(T value) {
    if (size_ == capacity()) growTo(std::max<uint64_t>(64, 2 * capacity()));
    data()[size_++] = value;
  }
  uint64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint64_t capacity() const { return block_.data ? block_.bytes / sizeof(T) : room_size_; }
  T operator[](uint64_t i) const {
    ZV_CHECK(i < size_, "an entry is read only once written");
    return data()[i];
  }

 private:
  static constexpr uint64_t mapFrom = uint64_t(1) << 20;

  T* data() const { return block_.data ? static_cast<T*>(block_.data) : room_; }
  void growTo(uint64_t n) {
    if (n > UINT64_MAX / sizeof(T)) throw std::bad_alloc();
    if (block_.data) {
      LargeArrayMemory::growZeroed(block_, n * sizeof(T));
      return;
    }
    block_ = LargeArrayMemory::allocateZeroed(n * sizeof(T), mapFrom);
    if (size_ > 0) std::memcpy(block_.data, room_, size_ * sizeof(T));
  }

  T* room_ = nullptr;  // lent by others, not the array's own
  uint64_t room_size_ = 0;
  LargeArrayMemory::Block block_;
  uint64_t size_ = 0;
};

}  // namespace Zorvan
