// Finds the host motion-blur tag that governs an object.
#pragma once

#include "c4d.h"

class BaseObject;
struct ObjectTags;

// Looks at the object, then upwards (to the parent or, without one, to the generator whose cache holds the
// object) for a motion-blur tag. At the first one found, its strength factor (default 1.0) goes to factor and
// the result is true; false, with factor untouched, when the chain ends without one. objectTags: the object's own
// tags when they have been found already.
bool findAncestorTagParam(BaseObject* object, Real& factor, const ObjectTags* objectTags = nullptr);
