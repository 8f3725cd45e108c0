// Walks over the host's objects and their tags: depth first through a list, up through the objects above one,
// to the n-th tag.
#pragma once

#include "c4d.h"

class AtomArray;
class BaseObject;
class BaseTag;

// The object, then depth first its children, then each following sibling with its descendants.
void gatherObjects(BaseObject* object, AtomArray* list);
// The n-th tag (from 0) of the object, or null.
BaseTag* getTagAt(BaseObject* object, LONG n);
// The object above: its parent or, without one, the generator whose cache holds it; null at the top.
BaseObject* objectAbove(BaseObject* object);
// True when target is start or one of the objects above it (see objectAbove).
bool isInHierarchy(BaseObject* start, BaseObject* target);
