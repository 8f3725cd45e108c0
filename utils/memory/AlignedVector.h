// A growable array of plain records in storage aligned for their type, for aligned SIMD loads.
//
// 16 bytes for the transform-path frames, so that their four-float members can be read with aligned SIMD loads.
// Elements are copied member by member and never destroyed one by one, which is why they must be trivially
// destructible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#include "utils/memory/AlignedAllocation.h"

template <class T>
class AlignedVector {
  static_assert(std::is_trivially_destructible_v<T>, "AlignedVector holds plain records only");

 public:
  AlignedVector() = default;
  AlignedVector(const AlignedVector& other) { *this = other; }
  ~AlignedVector() { alignedFree(data_); }

  // Storage is reused when the capacity suffices; otherwise it is replaced by storage for exactly the source's
  // elements.
  AlignedVector& operator=(const AlignedVector& other) {
    if (this == &other) return *this;
    if (other.size_ > capacity_) {
      T* newData = allocate(other.size_);
      alignedFree(data_);
      data_ = newData;
      capacity_ = other.size_;
    }
    for (size_t i = 0; i < other.size_; ++i) new (&data_[i]) T(other.data_[i]);
    size_ = other.size_;
    return *this;
  }

  // Growing takes storage for exactly n elements; new elements are copies of a default-constructed one.
  void resize(size_t n) {
    if (n > capacity_) {
      T* newData = allocate(n);
      for (size_t i = 0; i < size_; ++i) new (&newData[i]) T(data_[i]);
      alignedFree(data_);
      data_ = newData;
      capacity_ = n;
    }
    const T prototype{};
    for (size_t i = size_; i < n; ++i) new (&data_[i]) T(prototype);
    size_ = n;
  }

  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }

 private:
  static T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(alignedMalloc(n * sizeof(T), alignof(T)));
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
