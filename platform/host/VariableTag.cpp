#include "platform/host/VariableTag.h"

#include "platform/host/HostIds.h"
#include "platform/host/UVWTag.h"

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
  if (type == Tuvw) return UVWTag::Alloc(count);
  return new VariableTag(type, count);
}

VariableTag::VariableTag(LONG type, LONG count) : BaseTag(type), size_(ElementSize(type)) { HostResize(count); }

Bool VariableTag::HostResize(LONG count) {
  if (count < 0) return FALSE;
  data_.resize(size_t(count) * size_t(size_) / 4, 0u);
  count_ = count;
  return TRUE;
}

void VariableTag::copyElementsTo(VariableTag* dest) const {
  dest->size_ = size_;
  dest->count_ = count_;
  dest->data_ = data_;
}

C4DAtom* VariableTag::cloneAtom(LONG flags) const {
  auto* tag = new VariableTag(GetType(), 0);
  copyBaseTo(tag, flags);
  copyElementsTo(tag);
  return tag;
}
