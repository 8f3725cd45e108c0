/*
 * Answers each query by walking the host's own linked lists, along tags and materials or up
 * through parents, and changes nothing on the way.
 */
#include "source/HostObjectQueries.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"

LONG countTags(const BaseObject* object) {
  if (!object) return -1;
  LONG count = 0;
  for (const BaseTag* tag = object->GetFirstTag(); tag; tag = tag->GetNext()) ++count;
  return count;
}

BaseTag* findAnimationTag(BaseObject* object) {
  for (BaseObject* o = object; o; o = o->GetUp()) {
    if (BaseTag* tag = o->GetTag(ID_ANIMATION_TAG)) return tag;
  }
  return nullptr;
}

bool isRenderedInHierarchy(const BaseObject* object) {
  for (const BaseObject* o = object; o; o = o->GetUp()) {
    // The nearest decided mode wins: an object left undefined under a parent set to MODE_OFF is
    // hidden, even if a grandparent is on.
    if (o->GetRenderMode() != MODE_UNDEF) return o->GetRenderMode() == MODE_ON;
  }
  return true;
}

String getRestriction(const TextureTag* tag) {
  if (!tag) return String();
  return tag->GetDataInstance()->GetString(HOST_TEXTURETAG_RESTRICTION);
}

String makeMaterialName(const BaseDocument* document, const BaseMaterial* material) {
  LONG index = 0;
  for (const BaseMaterial* m = document ? document->GetFirstMaterial() : nullptr; m; m = m->GetNext(), ++index) {
    // The index counts from 0, so the second material "Wood" gives "Wood_mid1". A null document
    // skips the loop.
    if (m == material) return material->GetName() + "_mid" + uintToString(ULONG(index));
  }
  return material->GetName() + "_NID";
}
