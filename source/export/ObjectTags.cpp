/*
 * Sorts an object's tags by type in a single walk, so that later reads need no further search. The
 * walk hands each tag to note, which stores a pointer or raises a count, and the array accessors
 * then read through the stored point and polygon tags. The pointers are borrowed from the object,
 * so the result should not outlive its tags.
 */
#include "source/export/ObjectTags.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"

namespace {

// The point, polygon and uvw tags that note keeps are the host's variable tags, told apart by their types.
const VariableTag* elementsOf(const BaseTag* tag) { return static_cast<const VariableTag*>(tag); }

LONG elementCount(const BaseTag* tag) {
  const VariableTag* elements = elementsOf(tag);
  return elements ? elements->GetElementCount() : 0;
}

const void* elementData(const BaseTag* tag) {
  const VariableTag* elements = elementsOf(tag);
  return elements ? elements->GetDataAddressR() : nullptr;
}

}  // namespace

ObjectTags ObjectTags::of(BaseObject* object) {
  ObjectTags tags;
  if (object)
    for (BaseTag* tag = object->GetFirstTag(); tag; tag = tag->GetNext()) tags.note(tag);
  return tags;
}

// Needs a non-null tag, since its type is read at once.
void ObjectTags::note(BaseTag* tag) {
  BaseTag** slot = nullptr;
  switch (tag->GetType()) {
    case Tpoint:
      slot = &points;
      break;
    case Tpolygon:
      slot = &polygons;
      break;
    case Tuvw:
      slot = &uvw;
      break;
    case Tphong:
      slot = &phong;
      break;
    case ID_SUBDIVISION_TAG:
      slot = &subdivision;
      break;
    case ID_EXIT_PORTAL_TAG:
      slot = &exitPortal;
      break;
    case HOST_MOTION_BLUR_TAG:
      slot = &motionBlur;
      break;
    case ID_COMPOSITING_TAG:
      slot = &compositing;
      break;
    // Texture and selection tags are only counted, so they return before the slot is written.
    case Ttexture:
      ++textureTagCount;
      return;
    case Tpolygonselection:
      ++selectionCount;
      return;
    default:
      return;
  }
  // With two uvw tags on an object, the first fills the empty slot and the second finds it taken,
  // which is why the walk must follow list order.
  if (!*slot) *slot = tag;
}

LONG ObjectTags::pointCount() const { return elementCount(points); }

const Vector* ObjectTags::pointData() const { return static_cast<const Vector*>(elementData(points)); }

LONG ObjectTags::polygonCount() const { return elementCount(polygons); }

const CPolygon* ObjectTags::polygonData() const { return static_cast<const CPolygon*>(elementData(polygons)); }
