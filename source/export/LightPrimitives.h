// The host primitives that stand for light geometry: the tiny square of a spot light and the primitive of each
// area-light shape, sized from the light's area size. The mesh conversion applies the unit scale afterwards,
// so sizes here are in host units.
#pragma once

#include "c4d.h"
#include "source/HostConstants.h"

// Area-light shapes (the light's HOST_LIGHT_AREA_SHAPE).
constexpr LONG AREA_LIGHT_SHAPE_DISC = 0;
constexpr LONG AREA_LIGHT_SHAPE_RECTANGLE = 1;
constexpr LONG AREA_LIGHT_SHAPE_SPHERE = 2;
constexpr LONG AREA_LIGHT_SHAPE_CYLINDER = 3;
constexpr LONG AREA_LIGHT_SHAPE_CUBE = 4;
constexpr LONG AREA_LIGHT_SHAPE_HEMISPHERE = 5;
constexpr LONG AREA_LIGHT_SHAPE_OBJECT = 6;

// A primitive's type and the settings that shape it (written over the primitive's own defaults).
struct LightPrimitive {
  LONG type = 0;
  BaseContainer settings;
};

// The spot light's emitting square: a one-segment plane facing the light's +Z axis, 0.001 renderer units wide.
LightPrimitive spotLightPrimitive(Real unitScale);

// The primitive of an area-light shape 0 to 5 with the light's sizes (sx, sy, sz) in host units; false for
// the object shape and for every value that names no shape.
bool areaLightPrimitive(LONG shape, Real sx, Real sy, Real sz, LightPrimitive& out);
