// The intrusive smart pointer of the whole system.
//
// One pointer wide, owning one count of its target. Works with any class derived from RefCounted, ThreadSafeRefCounted
// or Zorvan::ThreadSafeRefCounted.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class Reference {
 public:
  Reference() = default;
  Reference(std::nullptr_t) {}
  Reference(T* pointer) : pointer_(pointer) {
    if (pointer_) pointer_->incRefCount();
  }
  Reference(const Reference& other) : Reference(other.pointer_) {}
  // Conversion from a reference to a derived class.
  template <class U>
  Reference(const Reference<U>& other) : Reference(other.getPointer()) {}
  Reference(Reference&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}

  ~Reference() { release(pointer_); }

  // The new target is counted before the old one is released, so assigning a reference to itself (or to
  // another reference to the same object) never deletes the object.
  Reference& operator=(const Reference& other) { return assign(other.pointer_); }
  Reference& operator=(Reference&& other) noexcept {
    if (this != &other) {
      T* old = pointer_;
      pointer_ = std::exchange(other.pointer_, nullptr);
      release(old);
    }
    return *this;
  }
  Reference& operator=(T* pointer) { return assign(pointer); }

  void reset() {
    T* old = pointer_;
    pointer_ = nullptr;
    release(old);
  }

  T* getPointer() const { return pointer_; }
  T* get() const { return pointer_; }
  T& operator*() const { return *pointer_; }
  T* operator->() const { return pointer_; }
  bool isNull() const { return pointer_ == nullptr; }
  bool nonNull() const { return pointer_ != nullptr; }
  explicit operator bool() const { return pointer_ != nullptr; }

  template <class U>
  bool operator==(const Reference<U>& other) const {
    return pointer_ == other.getPointer();
  }
  bool operator==(const T* pointer) const { return pointer_ == pointer; }

  // A reference to the same object seen as another class of its hierarchy (null when it is not one).
  template <class U>
  Reference<U> downcast() const {
    return Reference<U>(dynamic_cast<U*>(pointer_));
  }

 private:
  Reference& assign(T* pointer) {
    T* old = pointer_;
    pointer_ = pointer;
    if (pointer_) pointer_->incRefCount();
    release(old);
    return *this;
  }

  static void release(T* pointer) {
    if (pointer && pointer->decRefCount() == 0) delete pointer;
  }

  T* pointer_ = nullptr;
};
