// The host's polygon object: points and polygons held in its point tag (Tpoint) and polygon tag
// (Tpolygon), and the smoothed normals the host computes for it when it carries a Phong tag.
#pragma once

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"

// The corners of one polygon as point indices; a triangle repeats its third corner (c == d).
struct CPolygon {
  LONG a = 0;
  LONG b = 0;
  LONG c = 0;
  LONG d = 0;

  bool IsTriangle() const { return c == d; }
  bool operator==(const CPolygon& o) const = default;
};
static_assert(sizeof(CPolygon) == 16);

class PolygonObject : public BaseObject {
 public:
  // A new polygon object with zeroed points and polygons; null for a negative count.
  static PolygonObject* Alloc(LONG pointCount, LONG polygonCount);

  LONG GetPointCount() const { return GetTagDataCount(Tpoint); }
  LONG GetPolygonCount() const { return GetTagDataCount(Tpolygon); }
  const Vector* GetPoints() const { return static_cast<const Vector*>(GetTagData(Tpoint)); }
  Vector* GetPoints() { return static_cast<Vector*>(GetTagData(Tpoint)); }
  const CPolygon* GetPolygons() const { return static_cast<const CPolygon*>(GetTagData(Tpolygon)); }
  CPolygon* GetPolygons() { return static_cast<CPolygon*>(GetTagData(Tpolygon)); }
  // Changes both counts, keeping the elements that remain and zeroing new ones.
  Bool Resize(LONG pointCount, LONG polygonCount);

  // The normals of every polygon corner (four per polygon, corners a to d) as the object's Phong tag
  // smooths them; null without a Phong tag or polygons. Free them with GeFree.
  //
  // A polygon's face normal is Cross(c - a, d - b), normalised. A corner's normal is the normalised sum of
  // its own polygon's face normal and the face normals of the other polygons sharing its point whose angle
  // to its own is within the tag's limit (every one when the limit is off).
  Vector* CreatePhongNormals() const;

 protected:
  PolygonObject();
  ~PolygonObject() override = default;
  BaseObject* newSameKind() const override { return new PolygonObject(); }
};
