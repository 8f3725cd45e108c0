// One block cut into the rooms of many arrays of one kind, in the order they are taken, so that a piece of work
// maps (and gives back) one block instead of one an array, each rounded up to whole huge pages. For arrays whose
// every element is written before it is read: a block kept from earlier work is not cleared, and in the checked
// build every byte of it comes as Zorvan::unwrittenByte.
#pragma once

#include <cstdint>
#include <new>

#include "utils/errors/Check.h"
#include "utils/memory/LargeArrayMemory.h"

namespace Zorvan {

template <class T>
class SharedRoom {
 public:
  SharedRoom() = default;
  SharedRoom(const SharedRoom&) = delete;
  SharedRoom& operator=(const SharedRoom&) = delete;
  ~SharedRoom() { LargeArrayMemory::release(block_); }

  // Room for n elements in all; once, before any is taken.
  void allocate(uint64_t n) {
    if (n > UINT64_MAX / sizeof(T)) throw std::bad_alloc();
    block_ = LargeArrayMemory::allocateForOverwrite(n * sizeof(T), uint64_t(1) << 20);
    markUnwritten(block_.data, n * sizeof(T));
  }
  // The next n elements.
  T* take(uint64_t n) {
    ZV_CHECK(n <= block_.bytes / sizeof(T) - taken_, "the rooms taken fit in the block");
    T* room = static_cast<T*>(block_.data) + taken_;
    taken_ += n;
    return room;
  }

 private:
  LargeArrayMemory::Block block_;
  uint64_t taken_ = 0;
};

}  // namespace Zorvan
