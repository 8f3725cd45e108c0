/*
 * Creates and clones UVW tags, leaving the element storage to VariableTag.
 */
#include "platform/host/UVWTag.h"

#include "platform/host/HostIds.h"

UVWTag::UVWTag(LONG polygonCount) : VariableTag(Tuvw, polygonCount) {}

UVWTag* UVWTag::Alloc(LONG polygonCount) { return polygonCount < 0 ? nullptr : new UVWTag(polygonCount); }

C4DAtom* UVWTag::cloneAtom(LONG flags) const {
  // Starts empty, as copyElementsTo replaces the block and count.
  auto* tag = new UVWTag(0);
  copyBaseTo(tag, flags);
  copyElementsTo(tag);
  return tag;
}
