#include "platform/host/UVWTag.h"

#include "platform/host/HostIds.h"

#include <cstring>

UVWTag::UVWTag(LONG polygonCount) : VariableTag(Tuvw, polygonCount) {}

UVWTag* UVWTag::Alloc(LONG polygonCount) { return polygonCount < 0 ? nullptr : new UVWTag(polygonCount); }

UVWStruct UVWTag::GetUVW(LONG polygon) const {
  UVWStruct uvw;
  if (polygon >= 0 && polygon < GetElementCount())
    std::memcpy(&uvw, static_cast<const UVWStruct*>(GetDataAddressR()) + polygon, sizeof uvw);
  return uvw;
}

void UVWTag::SetUVW(LONG polygon, const UVWStruct& uvw) {
  if (polygon >= 0 && polygon < GetElementCount())
    std::memcpy(static_cast<UVWStruct*>(GetWriteAddress()) + polygon, &uvw, sizeof uvw);
}

C4DAtom* UVWTag::cloneAtom(LONG flags) const {
  auto* tag = new UVWTag(0);
  copyBaseTo(tag, flags);
  copyElementsTo(tag);
  return tag;
}
