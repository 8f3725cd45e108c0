// The tags of an object that its export reads, each the first of its type (the one the host's own lookup gives),
// and how many texture and polygon-selection tags it has, found in one walk of the object's tags. The host finds
// a tag by walking the object's tags, so on an object with thousands of selections every lookup of a tag behind
// them costs a walk past all of them.
#pragma once

#include "c4d.h"

#include <cstddef>

class BaseObject;
class BaseTag;
struct CPolygon;
struct Vector;

struct ObjectTags {
  BaseTag* points = nullptr;
  BaseTag* polygons = nullptr;
  BaseTag* uvw = nullptr;
  BaseTag* phong = nullptr;
  BaseTag* subdivision = nullptr;
  BaseTag* exitPortal = nullptr;
  BaseTag* motionBlur = nullptr;
  BaseTag* compositing = nullptr;
  std::size_t textureTagCount = 0;
  std::size_t selectionCount = 0;

  // The object's tags, walked once; none without an object.
  static ObjectTags of(BaseObject* object);
  // Takes the next tag of a walk in list order: a type keeps the first tag it is given.
  void note(BaseTag* tag);

  // The point and polygon arrays and their lengths; null and 0 without the tag.
  LONG pointCount() const;
  const Vector* pointData() const;
  LONG polygonCount() const;
  const CPolygon* polygonData() const;
};
