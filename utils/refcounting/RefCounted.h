// Reference-count base with a plain, unlocked count, for the SDK's value objects.
//
// The base of materials, spectra, meshes, ...; callers that share one such object between threads hold their own lock.
#pragma once

class RefCounted {
 public:
  RefCounted() = default;
  virtual ~RefCounted() = default;
  // A copy is a new object: it starts unowned whatever the count of its source.
  RefCounted(const RefCounted&) : refCount_(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }

  void incRefCount() { ++refCount_; }
  // Returns the new count; deleting the object at 0 is the caller's step.
  int decRefCount() { return --refCount_; }
  int getRefCount() const { return refCount_; }

 private:
  int refCount_ = 0;
};
