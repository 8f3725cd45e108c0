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
  // One polygon's coordinates; zero for an index outside the tag.
  UVWStruct GetUVW(LONG polygon) const;
  // Sets one polygon's coordinates; an index outside the tag changes nothing.
  void SetUVW(LONG polygon, const UVWStruct& uvw);
  // Copies polygon srcPolygon of src into polygon polygon of this tag (zero when src lacks it).
  void CopyUVWFrom(LONG polygon, const UVWTag* src, LONG srcPolygon) {
    SetUVW(polygon, src ? src->GetUVW(srcPolygon) : UVWStruct());
  }

 protected:
  explicit UVWTag(LONG polygonCount);
  ~UVWTag() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
};
