// The head that every object handed out by the renderer library starts with, and LibraryReference, the module's
// hold on such an object. The library allocates and frees its own objects: the module only counts, and at zero
// hands the object back through the object's own release function (never delete, never a table slot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// One entry of a library object's interface table. The table is a plain array of 8-byte function pointers, slot
// n at offset 8n; every slot takes the object first, and the caller casts the entry to the slot's own signature.
using LibrarySlot = void (*)();

struct LibraryObject {
  const LibrarySlot* interfaceTable;
  int32_t refCount;
  // 4 bytes of padding follow the count.
  void (*release)(LibraryObject* object);
};

static_assert(std::is_standard_layout_v<LibraryObject>);
static_assert(sizeof(LibraryObject) == 24 && alignof(LibraryObject) == 8);
static_assert(offsetof(LibraryObject, interfaceTable) == 0);
static_assert(offsetof(LibraryObject, refCount) == 8);
static_assert(offsetof(LibraryObject, release) == 16);
static_assert(sizeof(LibrarySlot) == 8);

// Slot `index` of the object's interface table, typed as the caller knows that slot.
template <class SlotFunction>
SlotFunction getLibrarySlot(const LibraryObject* object, size_t index) {
  return reinterpret_cast<SlotFunction>(object->interfaceTable[index]);
}

// A counted hold on a library object, one pointer wide. T is LibraryObject itself or a standard-layout record
// whose first member is the LibraryObject head, so the two addresses coincide.
template <class T = LibraryObject>
class LibraryReference {
  static_assert(std::is_standard_layout_v<T>, "library records are plain layouts starting with the head");

 public:
  LibraryReference() = default;
  LibraryReference(std::nullptr_t) {}
  ~LibraryReference() { release(object_); }

  // A plain pointer that the library handed out (an interface object, a message): the module's hold adds one
  // to whatever count the library set.
  static LibraryReference wrap(T* object) {
    LibraryReference reference;
    reference.object_ = object;
    if (object) ++head(object)->refCount;
    return reference;
  }
  // A hold that the library already counted for the caller (a slot that returns a reference): only released.
  static LibraryReference adopt(T* object) {
    LibraryReference reference;
    reference.object_ = object;
    return reference;
  }

  LibraryReference(const LibraryReference& other) : object_(other.object_) {
    if (object_) ++head(object_)->refCount;
  }
  LibraryReference(LibraryReference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // The new target is counted before the old one goes, so self-assignment keeps the object.
  LibraryReference& operator=(const LibraryReference& other) {
    T* old = object_;
    object_ = other.object_;
    if (object_) ++head(object_)->refCount;
    release(old);
    return *this;
  }
  LibraryReference& operator=(LibraryReference&& other) noexcept {
    if (this != &other) {
      T* old = object_;
      object_ = std::exchange(other.object_, nullptr);
      release(old);
    }
    return *this;
  }

  void reset() { release(std::exchange(object_, nullptr)); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  LibraryObject* getHead() const { return object_ ? head(object_) : nullptr; }
  bool isNull() const { return object_ == nullptr; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  static LibraryObject* head(T* object) { return reinterpret_cast<LibraryObject*>(object); }

  // Counts are changed without a lock, as the library's own convention has it.
  static void release(T* object) {
    if (!object) return;
    LibraryObject* objectHead = head(object);
    if (--objectHead->refCount == 0) objectHead->release(objectHead);
  }

  T* object_ = nullptr;
};

// Slots that return a reference fill a one-pointer record with it.
static_assert(sizeof(LibraryReference<LibraryObject>) == sizeof(void*));
