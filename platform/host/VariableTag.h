// A host tag that holds an array of fixed-size elements: the points (Tpoint, three reals each) and
// polygons (Tpolygon, four indices each) of a polygon object, and the uvw coordinates of a UVW tag.
#pragma once

#include "platform/host/BaseTag.h"
#include "utils/memory/LargeArrayMemory.h"

#include <cstddef>
#include <cstdint>

class VariableTag : public BaseTag {
 public:
  // A new tag of a variable type with count zeroed elements; null for another type or a negative count.
  static VariableTag* Alloc(LONG type, LONG count);
  // Bytes per element of a variable tag type, 0 for other types.
  static LONG ElementSize(LONG type);

  LONG GetElementCount() const { return count_; }
  LONG GetElementSize() const { return size_; }
  // The elements, one after the other (null when there are none).
  const void* GetDataAddressR() const { return count_ ? data() : nullptr; }
  void* GetWriteAddress() { return count_ ? data() : nullptr; }

  // Host side: changes the element count, keeping the elements that remain and zeroing new ones.
  Bool HostResize(LONG count);

 protected:
  VariableTag(LONG type, LONG count);
  ~VariableTag() override;
  C4DAtom* cloneAtom(LONG flags) const override;
  // Copies the elements into another tag of the same type.
  void copyElementsTo(VariableTag* dest) const;

 private:
  LONG size_;
  LONG count_ = 0;
  // count_ elements in whole 32-bit words, so every element (reals and integers) is aligned. A large array
  // lies on huge pages of its own.
  std::uint32_t* data() const { return static_cast<std::uint32_t*>(block_.data); }
  std::size_t wordCount() const { return block_.bytes / 4; }
  LargeArrayMemory::Block block_;
};
