/*
 * Describes light geometry as a primitive type plus settings, without allocating any object. The
 * light's sizes are full extents, so wherever a shape takes a radius, the extents are averaged and
 * halved.
 */
#include "source/export/LightPrimitives.h"

#include "c4d.h"
#include "source/HostConstants.h"

namespace {

// Flat and round primitives are turned so that their main axis is the light's +Z axis, the way lights shine.
constexpr LONG FACING_PLUS_Z = 4;
// Segments around the round shapes.
constexpr LONG ROUND_SEGMENTS = 50;

LightPrimitive singleSquare(Real width, Real height) {
  LightPrimitive p;
  p.type = Oplane;
  p.settings.SetReal(HOST_PLANE_WIDTH, width);
  p.settings.SetReal(HOST_PLANE_HEIGHT, height);
  p.settings.SetLong(HOST_PLANE_WIDTH_SEGMENTS, 1);
  p.settings.SetLong(HOST_PLANE_HEIGHT_SEGMENTS, 1);
  p.settings.SetLong(HOST_PRIMITIVE_ORIENTATION, FACING_PLUS_Z);
  return p;
}

LightPrimitive sphere(Real sx, Real sy, Real sz) {
  LightPrimitive p;
  p.type = Osphere;
  // Mean of the three diameters, halved: sizes 100, 200 and 300 give 600 / 6 = 100. Unequal sizes
  // still give a round sphere.
  p.settings.SetReal(HOST_SPHERE_RADIUS, (sx + sy + sz) / 6.0f);
  p.settings.SetLong(HOST_SPHERE_SEGMENTS, ROUND_SEGMENTS);
  return p;
}

}  // namespace

LightPrimitive spotLightPrimitive(Real unitScale) {
  // Dividing cancels the later unit scaling: at a scale of 0.01 the side is 0.1 host units, which
  // scales back to 0.001. The scale must not be zero.
  const Real side = 0.001f / unitScale;
  return singleSquare(side, side);
}

bool areaLightPrimitive(LONG shape, Real sx, Real sy, Real sz, LightPrimitive& out) {
  LightPrimitive p;
  switch (shape) {
    case AREA_LIGHT_SHAPE_DISC:
      p.type = Odisc;
      // Mean of the two diameters, halved: 100 and 300 give 400 / 4 = 100. The disc is flat, so sz
      // plays no part.
      p.settings.SetReal(HOST_DISC_RADIUS, (sx + sy) / 4.0f);
      p.settings.SetLong(HOST_DISC_RADIAL_SEGMENTS, 1);
      p.settings.SetLong(HOST_DISC_ROTATION_SEGMENTS, ROUND_SEGMENTS);
      p.settings.SetLong(HOST_PRIMITIVE_ORIENTATION, FACING_PLUS_Z);
      break;
    case AREA_LIGHT_SHAPE_RECTANGLE:
      p = singleSquare(sx, sy);
      break;
    case AREA_LIGHT_SHAPE_SPHERE:
      p = sphere(sx, sy, sz);
      break;
    case AREA_LIGHT_SHAPE_CYLINDER:
      p.type = Ocylinder;
      p.settings.SetReal(HOST_CYLINDER_RADIUS, (sx + sy) / 4.0f);
      // Taken whole, unlike the radius: sz is the full length along the light's axis.
      p.settings.SetReal(HOST_CYLINDER_HEIGHT, sz);
      p.settings.SetLong(HOST_CYLINDER_ROTATION_SEGMENTS, ROUND_SEGMENTS);
      p.settings.SetLong(HOST_PRIMITIVE_ORIENTATION, FACING_PLUS_Z);
      break;
    case AREA_LIGHT_SHAPE_CUBE:
      p.type = Ocube;
      p.settings.SetVector(HOST_CUBE_SIZE, Vector(sx, sy, sz));
      p.settings.SetLong(HOST_PRIMITIVE_ORIENTATION, FACING_PLUS_Z);
      break;
    case AREA_LIGHT_SHAPE_HEMISPHERE:
      p = sphere(sx, sy, sz);
      // Only the type setting sets it apart from the full sphere; the radius still averages all
      // three sizes.
      p.settings.SetLong(HOST_SPHERE_TYPE, HOST_SPHERE_TYPE_HEMISPHERE);
      break;
    default:
      // Leaves out untouched, as it is assigned only after a shape has matched.
      return false;
  }
  out = p;
  return true;
}
