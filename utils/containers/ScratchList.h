// A list of plain records that only grows, on storage nobody clears first: only what was pushed is ever read. It
// starts in room lent to it (several lists may share one block, sized from what each will likely hold, so that a
// repeated piece of work asks for the same few blocks each time); a list that outgrows its room moves to a block
// of its own with twice the room. The room lent must outlive the list.
#pragma once

#include <algorithm>
#include <cstddef>

#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"

template <class T>
class ScratchList {
 public:
  ScratchList(T* room, std::size_t capacity) : data_(room), capacity_(capacity) {}

  void push_back(const T& value) {
    if (size_ == capacity_) {
      auto larger = ZeroedArray<T>::forOverwrite(std::max<std::size_t>(2 * capacity_, 16));
      std::copy(data_, data_ + size_, larger.begin());
      own_.swap(larger);
      data_ = own_.data();
      capacity_ = own_.size();
    }
    data_[size_++] = value;
  }
  std::size_t size() const { return size_; }
  // Drops the entries from the given count on.
  void truncate(std::size_t count) {
    ZV_CHECK(count <= size_, "a scratch list is cut to no more than it holds");
    size_ = count;
  }
  T& operator[](std::size_t i) {
    ZV_CHECK(i < size_, "a scratch list's entry is read only once pushed");
    return data_[i];
  }
  const T& operator[](std::size_t i) const {
    ZV_CHECK(i < size_, "a scratch list's entry is read only once pushed");
    return data_[i];
  }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

 private:
  ZeroedArray<T> own_;
  T* data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};
