/*
 * Owns one zero-initialised memory block per tag and keeps its size in step with the element
 * count. Resizing and copying may replace the block, so addresses fetched earlier must be fetched
 * again.
 */
#include "platform/host/VariableTag.h"

#include "platform/host/HostIds.h"
#include "platform/host/UVWTag.h"
#include "utils/memory/LargeArrayMemory.h"

#include <cstring>

LONG VariableTag::ElementSize(LONG type) {
  switch (type) {
    case Tpoint:
      return 12;
    case Tpolygon:
      return 16;
    case Tuvw:
      return 48;
    default:
      return 0;
  }
}

VariableTag* VariableTag::Alloc(LONG type, LONG count) {
  if (count < 0 || ElementSize(type) == 0) return nullptr;
  // Uvw tags need their own class, or a dynamic_cast to UVWTag would fail on them.
  if (type == Tuvw) return UVWTag::Alloc(count);
  return new VariableTag(type, count);
}

VariableTag::VariableTag(LONG type, LONG count) : BaseTag(type), size_(ElementSize(type)) { HostResize(count); }

VariableTag::~VariableTag() { LargeArrayMemory::release(block_); }

Bool VariableTag::HostResize(LONG count) {
  if (count < 0) return FALSE;
  // Counts in 32-bit words: 5 polygons of 16 bytes take 20 words.
  const std::size_t words = std::size_t(count) * std::size_t(size_) / 4;
  if (words > wordCount()) {
    LargeArrayMemory::growZeroed(block_, words * 4);
  } else if (words < wordCount()) {
    // Shrinking moves the remaining elements to a smaller block, and the old one is released only
    // after the copy.
    LargeArrayMemory::Block kept = LargeArrayMemory::allocateZeroed(words * 4);
    std::memcpy(kept.data, block_.data, words * 4);
    LargeArrayMemory::release(block_);
    block_ = kept;
  }
  count_ = count;
  return TRUE;
}

void VariableTag::copyElementsTo(VariableTag* dest) const {
  // The copy is complete before dest's block is released, and dest ends up sharing no memory with
  // this tag.
  LargeArrayMemory::Block copy = LargeArrayMemory::allocateZeroed(block_.bytes);
  if (block_.bytes > 0) std::memcpy(copy.data, block_.data, block_.bytes);
  LargeArrayMemory::release(dest->block_);
  dest->block_ = copy;
  dest->size_ = size_;
  dest->count_ = count_;
}

C4DAtom* VariableTag::cloneAtom(LONG flags) const {
  auto* tag = new VariableTag(GetType(), 0);
  copyBaseTo(tag, flags);
  copyElementsTo(tag);
  return tag;
}
