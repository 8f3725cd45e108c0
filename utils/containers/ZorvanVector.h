// The renderer SDK's own dynamic array.
//
// Every one of its `capacity` elements is constructed when the array is created; those past `size` hold their type's
// default value (null references, zero vectors), so the array never keeps an object alive through a slot it no longer
// uses.
//
// Arrays of plain records whose default value is all zero bytes (numbers, the vector records, mesh polygons)
// take their storage zero-filled from LargeArrayMemory: a large one comes as fresh pages that nobody clears by
// hand, with huge pages, grows by moving its pages instead of copying them, and its unused slots read as the
// default all the same.
//
// The record (data, size, capacity) is shared with the renderer library, and it holds nothing that says how its
// storage was made: a zero-filled array tells it from its capacity alone (mapped on its own from
// LargeArrayMemory::mappedFrom bytes on, else from the C heap), any other from its element type (new[]). So the
// storage belongs to the side that made it, and only that side grows or frees it:
// - the module grows and frees the arrays it makes; the library may read them, and write their elements in place
//   below size, but never changes their data, size or capacity;
// - an array the library makes (its device list) the module only reads: it copies the elements into an array of
//   its own, and never grows, empties or frees the library's;
// - within the module, storage is only made and grown here, always for the capacity it records, so that the
//   capacity keeps telling how it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "utils/errors/Check.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/math/VectorTypes.h"

namespace Zorvan {

// True for element types whose default value is all zero bytes and that can be copied as bytes. Plain records
// without member defaults are zeroed by value-initialisation; the vector records say so themselves.
template <class T>
struct ZeroBytesAreDefault
    : std::bool_constant<std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>> {};
template <>
struct ZeroBytesAreDefault<Vec3f> : std::true_type {};
template <>
struct ZeroBytesAreDefault<Vec2f> : std::true_type {};
template <>
struct ZeroBytesAreDefault<Vec3d> : std::true_type {};

template <class T>
class Vector {
 public:
  Vector() noexcept = default;
  Vector(const Vector& other) { copyFrom(other); }
  Vector(Vector&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  ~Vector() { Storage(data_, capacity_).reset(); }

  Vector& operator=(const Vector& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      Storage(data_, capacity_).reset();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  void push_back(const T& value) {
    if constexpr (zeroFilled) {
      // A zero-filled array grows in place or moves its pages: value may be one of its elements, so it is
      // copied first.
      if (size_ == capacity_) {
        const T copy = value;
        Storage old = grow(size_ + 1);
        data_[size_] = copy;
        ++size_;
        return;
      }
      data_[size_] = value;
      ++size_;
    } else {
      // The old array stays alive until value is stored: value may be one of its elements.
      Storage old = grow(size_ + 1);
      data_[size_] = value;
      ++size_;
    }
  }
  void pop_back() {
    if (size_ == 0) return;
    --size_;
    resetSlot(size_);
  }
  // Takes out the element at index, keeping the order of the others.
  void erase(uint64_t index) {
    if (index >= size_) throw std::out_of_range("Zorvan::Vector::erase: index out of range");
    for (uint64_t i = index + 1; i < size_; ++i) data_[i - 1] = data_[i];
    pop_back();
  }
  void clear() {
    for (uint64_t i = 0; i < size_; ++i) resetSlot(i);
    size_ = 0;
  }
  // Grows by the growth rule; new elements hold their default value, and shrinking resets the dropped ones.
  void resize(uint64_t n) {
    Storage old = grow(n);
    for (uint64_t i = n; i < size_; ++i) resetSlot(i);
    size_ = n;
  }
  // Makes an empty array of plain records hold exactly n elements, each of which the caller writes before any is
  // read: storage kept from an earlier array comes back as that array left it, not cleared (in the checked build,
  // every byte is Zorvan::unwrittenByte, so that an element read before it was written shows). A non-empty array
  // is resized as resize does.
  void resizeForOverwrite(uint64_t n) {
    if constexpr (zeroFilled) {
      if (capacity_ == 0 && n > 0) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        data_ = static_cast<T*>(LargeArrayMemory::allocateForOverwrite(n * sizeof(T)).data);
        Zorvan::markUnwritten(data_, n * sizeof(T));
        size_ = capacity_ = n;
        return;
      }
    }
    reserve(n);
    resize(n);
  }
  // Makes room for exactly n elements when there is less, so a known number of push_backs allocates once.
  void reserve(uint64_t n) {
    if (n > capacity_) Storage old = reallocate(n);
  }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  uint64_t size() const noexcept { return size_; }
  uint64_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }

  T& operator[](uint64_t index) { return data_[index]; }
  const T& operator[](uint64_t index) const { return data_[index]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }

  bool operator==(const Vector& other) const {
    if (size_ != other.size_) return false;
    for (uint64_t i = 0; i < size_; ++i)
      if (!(data_[i] == other.data_[i])) return false;
    return true;
  }

 private:
  static constexpr bool zeroFilled = ZeroBytesAreDefault<T>::value;

  // The zero-filled storage of so many elements, as it was made: every such storage is made, and grown, with
  // LargeArrayMemory's usual mapping size, so its size tells (see the top of this file).
  static LargeArrayMemory::Block blockOf(T* elements, uint64_t capacity) noexcept {
    const uint64_t bytes = capacity * sizeof(T);
    return LargeArrayMemory::Block{elements, bytes,
                                   LargeArrayMemory::mapsOnItsOwn(bytes, LargeArrayMemory::mappedFrom)};
  }

  // An array of capacity elements, released when this goes (the old array of a growth lives until the caller
  // no longer reads from it).
  class Storage {
   public:
    Storage() noexcept = default;
    Storage(T* elements, uint64_t capacity) noexcept : elements_(elements), capacity_(capacity) {}
    Storage(Storage&& other) noexcept
        : elements_(std::exchange(other.elements_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
    Storage& operator=(Storage&&) = delete;
    ~Storage() { reset(); }

    static Storage allocate(uint64_t capacity) {
      if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
      if constexpr (zeroFilled)
        return Storage(static_cast<T*>(LargeArrayMemory::allocateZeroed(capacity * sizeof(T)).data), capacity);
      else
        return Storage(new T[capacity](), capacity);
    }
    T* release() noexcept { return std::exchange(elements_, nullptr); }
    void reset() noexcept {
      if (!elements_) return;
      if constexpr (zeroFilled) {
        LargeArrayMemory::Block block = blockOf(elements_, capacity_);
        LargeArrayMemory::release(block);
      } else {
        delete[] elements_;
      }
      elements_ = nullptr;
    }

   private:
    T* elements_ = nullptr;
    uint64_t capacity_ = 0;
  };

  // Growth rule: nothing when needed fits, else the larger of needed and one and a half times the capacity.
  // Returns the old array (possibly null) so the caller decides when it is destroyed.
  Storage grow(uint64_t needed) {
    if (needed <= capacity_) return Storage();
    uint64_t newCapacity = capacity_ + capacity_ / 2;
    if (newCapacity < needed) newCapacity = needed;
    return reallocate(newCapacity);
  }

  Storage reallocate(uint64_t newCapacity) {
    if constexpr (zeroFilled) {
      if (data_ && newCapacity > capacity_) {
        if (newCapacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        // Leaves the array as it was when it fails.
        LargeArrayMemory::Block block = blockOf(data_, capacity_);
        LargeArrayMemory::growZeroed(block, newCapacity * sizeof(T));
        data_ = static_cast<T*>(block.data);
        capacity_ = newCapacity;
        return Storage();
      }
    }
    // Built completely before anything changes, so a failure leaves the vector as it was.
    Storage fresh = Storage::allocate(newCapacity);
    T* elements = fresh.release();
    if constexpr (zeroFilled) {
      if (size_ > 0) std::memcpy(static_cast<void*>(elements), data_, size_ * sizeof(T));
    } else {
      try {
        for (uint64_t i = 0; i < size_; ++i) elements[i] = data_[i];
      } catch (...) {
        delete[] elements;
        throw;
      }
    }
    Storage old(data_, capacity_);
    data_ = elements;
    capacity_ = newCapacity;
    return old;
  }

  // A slot left behind gets a fresh default element, so it holds no buffer or count of what was there.
  void resetSlot(uint64_t index) {
    if constexpr (std::is_nothrow_default_constructible_v<T>) {
      std::destroy_at(data_ + index);
      std::construct_at(data_ + index);
    } else {
      data_[index] = T();
    }
  }

  void copyFrom(const Vector& other) {
    Storage old = grow(other.size_);
    for (uint64_t i = 0; i < other.size_; ++i) data_[i] = other.data_[i];
    for (uint64_t i = other.size_; i < size_; ++i) resetSlot(i);
    size_ = other.size_;
  }

  T* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t capacity_ = 0;
};

}  // namespace Zorvan
