// Appending to a Zorvan::Vector from an inner loop, such as a decoder's. Elements are written straight into the
// room the array holds past its end (reserved beforehand, from the counts a file announces, say), with no check of
// anything but that room; the array takes them, its size set, when the appender goes or before the array is used
// any other way (settle). Arrays of zero-filled records only: their unused slots are zero already, so setting the
// size is all that is left to do.
#pragma once

#include <algorithm>
#include <cstdint>

#include "utils/containers/ZorvanVector.h"
#include "utils/errors/Check.h"

// Asks an appender for room that is not cleared first (below).
struct ForOverwrite {};
inline constexpr ForOverwrite forOverwrite{};

template <class T>
class InPlaceAppend {
 public:
  explicit InPlaceAppend(Zorvan::Vector<T>& array) : array_(array) { take(); }
  // Room for n elements past the array's end, taken as Vector::resizeForOverwrite takes it: storage kept from an
  // earlier array is not cleared first. The slots the appender leaves unwritten are cleared when it settles, so the
  // array's unused slots hold zeros afterwards, as always.
  InPlaceAppend(Zorvan::Vector<T>& array, ForOverwrite, uint64_t n) : array_(array) {
    const uint64_t size = array.size();
    array.resizeForOverwrite(size + n);
    data_ = array.data();
    size_ = size;
    capacity_ = array.capacity();
  }
  InPlaceAppend(const InPlaceAppend&) = delete;
  InPlaceAppend& operator=(const InPlaceAppend&) = delete;
  // A failure leaves the array holding what was appended before it.
  ~InPlaceAppend() { settle(); }

  void push_back(const T& value) {
    if (size_ == capacity_) grow();
    data_[size_++] = value;
  }
  // A loop of its own may write up to room() elements from end() on, then tell how many it wrote.
  T* end() const { return data_ + size_; }
  uint64_t room() const { return capacity_ - size_; }
  void added(uint64_t n) {
    ZV_CHECK(n <= room(), "a loop adds no more elements than the room it was given");
    size_ += n;
  }
  // Room for at least n more elements, grown as push_back would grow the array.
  void reserveRoom(uint64_t n) {
    if (room() < n) grow(n);
  }

  uint64_t size() const { return size_; }
  // The element at index, appended or not.
  const T& operator[](uint64_t index) const {
    ZV_CHECK(index < size_, "an element is read only once appended");
    return data_[index];
  }
  T* data() const { return data_; }

  // The array takes what was appended, for its other users; appending may go on afterwards. Room taken for
  // overwriting and not written is cleared here.
  void settle() { array_.resize(size_); }
  // Appending goes on from what the array holds now, after others added to it.
  void take() {
    data_ = array_.data();
    size_ = array_.size();
    capacity_ = array_.capacity();
  }

 private:
  static_assert(Zorvan::ZeroBytesAreDefault<T>::value, "the slots past the end must hold zero bytes already");

  // The array's own growth rule, as its push_back would have grown it.
  [[gnu::noinline]] void grow(uint64_t n = 1) {
    settle();
    array_.reserve(std::max<uint64_t>(size_ + n, capacity_ + capacity_ / 2));
    take();
  }

  Zorvan::Vector<T>& array_;
  T* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t capacity_ = 0;
};
