/*
 * Follows the host's object links, siblings by loop and children by recursion, so the stack grows
 * with depth, not sibling count.
 */
#include "source/ObjectWalks.h"

#include "c4d.h"

BaseObject* objectAbove(BaseObject* object) { return object->GetUp() ? object->GetUp() : object->GetCacheParent(); }

void gatherObjects(BaseObject* object, AtomArray* list) {
  if (!list) return;
  for (BaseObject* o = object; o; o = o->GetNext()) {
    list->Append(o);
    gatherObjects(o->GetDown(), list);
  }
}

BaseTag* getTagAt(BaseObject* object, LONG n) {
  if (!object || n < 0) return nullptr;
  BaseTag* tag = object->GetFirstTag();
  // Past the last tag the loop stops on null: with two tags, n = 2 returns null.
  for (LONG i = 0; tag && i < n; ++i) tag = tag->GetNext();
  return tag;
}

bool isInHierarchy(BaseObject* start, BaseObject* target) {
  for (BaseObject* o = start; o; o = objectAbove(o))
    if (o == target) return true;
  return false;
}
