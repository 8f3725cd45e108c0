// The host's UVW tag: four uvw coordinates per polygon, for its corners a, b, c and d.
#pragma once

#include "platform/host/Vector.h"
#include "platform/host/VariableTag.h"

struct UVWStruct {
  Vector a;
  Vector b;
  Vector c;
  Vector d;

  bool operator==(const UVWStruct& o) const = default;
};
static_assert(sizeof(UVWStruct) == 48);

class UVWTag : public VariableTag {
 public:
  // A new tag for polygonCount polygons, all coordinates zero; null for a negative count.
  static UVWTag* Alloc(LONG polygonCount);

  LONG GetPolygonCount() const { return GetElementCount(); }
  // One polygon's coordinates through the tag's handle: GetDataAddressR() to read, GetWriteAddress() to write.
  // The polygon lies within the tag; nothing is checked, so that reading costs what indexing the array costs.
  static void Get(const void* handle, LONG polygon, UVWStruct& uvw) {
    uvw = static_cast<const UVWStruct*>(handle)[polygon];
  }
  static void Set(void* handle, LONG polygon, const UVWStruct& uvw) { static_cast<UVWStruct*>(handle)[polygon] = uvw; }

 protected:
  explicit UVWTag(LONG polygonCount);
  ~UVWTag() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
};
