// The host's parametric primitives (cube, sphere, disc, plane, cylinder) and their polygon geometry.
//
// Polygons face outwards: a polygon's face normal Cross(c - a, d - b) points away from the solid (along
// the main axis for the flat primitives). Each primitive carries a UVW tag of its own parametrisation.
#pragma once

#include "platform/host/BaseContainer.h"

class BaseDocument;
class BaseObject;

// Whether GeneratePrimitive builds the type.
bool IsHostPrimitive(LONG type);

// A new polygon object (with a UVW tag) with the geometry of the primitive type under the given settings;
// settings the container lacks take the primitive's defaults. The object lies in no document and is
// named after the primitive. Null for a type that is not a primitive. The level of detail is not used.
BaseObject* GeneratePrimitive(BaseDocument* doc, LONG type, const BaseContainer& bc, Real lod);
