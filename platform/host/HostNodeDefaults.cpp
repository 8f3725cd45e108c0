/*
 * Supplies the names and starting settings of newly made host objects and tags from fixed tables
 * written as switches. Each call builds a fresh container, so a caller may change its result
 * without touching later ones. The switches for object names and object settings cover the same
 * eight types, so a type added to one needs a case in the other.
 */
#include "platform/host/HostNodeDefaults.h"

#include "olight.h"
#include "platform/host/HostIds.h"

#include <cmath>
#include <numbers>

namespace {

constexpr LONG ORIENTATION_PLUS_Y = 2;

// Angles are stored in radians: 80 degrees becomes 80 * pi / 180, about 1.396.
Real degrees(double d) { return Real(d * std::numbers::pi / 180.0); }

}  // namespace

String HostObjectName(LONG type) {
  switch (type) {
    case Ocube:
      return "Cube";
    case Osphere:
      return "Sphere";
    case Odisc:
      return "Disc";
    case Oplane:
      return "Plane";
    case Ocylinder:
      return "Cylinder";
    case Olight:
      return "Light";
    case Ocamera:
      return "Camera";
    case Oinstance:
      return "Instance";
    default:
      return String();
  }
}

BaseContainer HostObjectDefaults(LONG type) {
  BaseContainer bc;
  switch (type) {
    case Ocube:
      bc.SetVector(CUBE_SIZE, Vector(200.0f));
      break;
    case Osphere:
      bc.SetReal(SPHERE_RADIUS, 100.0f);
      // 24 segments around give 12 from pole to pole.
      bc.SetLong(SPHERE_SEGMENTS, 24);
      bc.SetLong(SPHERE_TYPE, 0);
      bc.SetBool(SPHERE_PERFECT, TRUE);
      break;
    case Odisc:
      bc.SetReal(DISC_RADIUS, 100.0f);
      bc.SetLong(DISC_RADIAL_SEGMENTS, 2);
      bc.SetLong(DISC_ROTATION_SEGMENTS, 36);
      bc.SetLong(PRIMITIVE_ORIENTATION, ORIENTATION_PLUS_Y);
      break;
    case Oplane:
      bc.SetReal(PLANE_WIDTH, 400.0f);
      bc.SetReal(PLANE_HEIGHT, 400.0f);
      // 400 units over 20 segments make each cell 20 by 20 units.
      bc.SetLong(PLANE_WIDTH_SEGMENTS, 20);
      bc.SetLong(PLANE_HEIGHT_SEGMENTS, 20);
      bc.SetLong(PRIMITIVE_ORIENTATION, ORIENTATION_PLUS_Y);
      break;
    case Ocylinder:
      bc.SetReal(CYLINDER_RADIUS, 50.0f);
      bc.SetReal(CYLINDER_HEIGHT, 200.0f);
      bc.SetLong(CYLINDER_ROTATION_SEGMENTS, 36);
      bc.SetLong(PRIMITIVE_ORIENTATION, ORIENTATION_PLUS_Y);
      break;
    case Olight:
      bc.SetVector(LIGHT_COLOR, Vector(1.0f));
      bc.SetReal(LIGHT_BRIGHTNESS, 1.0f);
      bc.SetLong(LIGHT_TYPE, LIGHT_TYPE_OMNI);
      bc.SetReal(LIGHT_AREADETAILS_SIZEX, 200.0f);
      bc.SetReal(LIGHT_AREADETAILS_SIZEY, 200.0f);
      bc.SetReal(LIGHT_AREADETAILS_SIZEZ, 200.0f);
      bc.SetLong(LIGHT_AREADETAILS_SHAPE, 1);
      break;
    case Ocamera:
      // The field of view below is twice the arctangent of half the film width over the focal
      // length: 18 / 36 = 0.5 gives about 0.927 radians, or 53.1 degrees.
      bc.SetReal(CAMERA_ZOOM, 1.0f);
      bc.SetLong(CAMERA_PROJECTION, 0);
      // A 36 mm wide film behind a 36 mm lens.
      bc.SetReal(CAMERA_FOV, Real(2.0 * std::atan(0.5)));
      bc.SetReal(CAMERA_FOCUS, 2000.0f);
      bc.SetReal(CAMERAOBJECT_FILM_OFFSET_X, 0.0f);
      bc.SetReal(CAMERAOBJECT_FILM_OFFSET_Y, 0.0f);
      break;
    case Oinstance:
      // INSTANCE_LINK is left unset, so a new instance refers to no object yet.
      bc.SetBool(INSTANCE_RENDER_INSTANCE, FALSE);
      break;
    default:
      break;
  }
  return bc;
}

BaseContainer HostTagDefaults(LONG type) {
  BaseContainer bc;
  switch (type) {
    case Tphong:
      bc.SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
      bc.SetReal(PHONGTAG_PHONG_ANGLE, degrees(80.0));
      bc.SetBool(PHONGTAG_PHONG_USEEDGES, FALSE);
      break;
    case Tmotionblur:
      bc.SetReal(MOTION_BLUR_FACTOR, 1.0f);
      break;
    case Ttexture:
      // Offset 0 and length 1 lay the texture once over the unit uv square.
      bc.SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_UVW);
      bc.SetReal(TEXTURETAG_OFFSETX, 0.0f);
      bc.SetReal(TEXTURETAG_OFFSETY, 0.0f);
      bc.SetReal(TEXTURETAG_LENGTHX, 1.0f);
      bc.SetReal(TEXTURETAG_LENGTHY, 1.0f);
      break;
    default:
      break;
  }
  return bc;
}
