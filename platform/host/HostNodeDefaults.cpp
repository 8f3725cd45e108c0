#include "platform/host/HostNodeDefaults.h"

#include "platform/host/HostIds.h"

#include <cmath>
#include <numbers>

namespace {

constexpr LONG ORIENTATION_PLUS_Y = 2;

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
      bc.SetVector(HOST_CUBE_SIZE, Vector(200.0f));
      break;
    case Osphere:
      bc.SetReal(HOST_SPHERE_RADIUS, 100.0f);
      bc.SetLong(HOST_SPHERE_SEGMENTS, 24);
      bc.SetLong(HOST_SPHERE_TYPE, 0);
      bc.SetBool(HOST_SPHERE_PERFECT, TRUE);
      break;
    case Odisc:
      bc.SetReal(HOST_DISC_RADIUS, 100.0f);
      bc.SetLong(HOST_DISC_RADIAL_SEGMENTS, 2);
      bc.SetLong(HOST_DISC_ROTATION_SEGMENTS, 36);
      bc.SetLong(HOST_PRIMITIVE_ORIENTATION, ORIENTATION_PLUS_Y);
      break;
    case Oplane:
      bc.SetReal(HOST_PLANE_WIDTH, 400.0f);
      bc.SetReal(HOST_PLANE_HEIGHT, 400.0f);
      bc.SetLong(HOST_PLANE_WIDTH_SEGMENTS, 20);
      bc.SetLong(HOST_PLANE_HEIGHT_SEGMENTS, 20);
      bc.SetLong(HOST_PRIMITIVE_ORIENTATION, ORIENTATION_PLUS_Y);
      break;
    case Ocylinder:
      bc.SetReal(HOST_CYLINDER_RADIUS, 50.0f);
      bc.SetReal(HOST_CYLINDER_HEIGHT, 200.0f);
      bc.SetLong(HOST_CYLINDER_ROTATION_SEGMENTS, 36);
      bc.SetLong(HOST_PRIMITIVE_ORIENTATION, ORIENTATION_PLUS_Y);
      break;
    case Olight:
      bc.SetVector(HOST_LIGHT_COLOR, Vector(1.0f));
      bc.SetReal(HOST_LIGHT_BRIGHTNESS, 1.0f);
      bc.SetLong(HOST_LIGHT_TYPE, HOST_LIGHT_TYPE_OMNI);
      bc.SetReal(HOST_LIGHT_AREA_SIZE_X, 200.0f);
      bc.SetReal(HOST_LIGHT_AREA_SIZE_Y, 200.0f);
      bc.SetReal(HOST_LIGHT_AREA_SIZE_Z, 200.0f);
      bc.SetLong(HOST_LIGHT_AREA_SHAPE, 1);
      break;
    case Ocamera:
      bc.SetReal(HOST_CAMERA_ZOOM, 1.0f);
      bc.SetLong(HOST_CAMERA_PROJECTION, 0);
      // A 36 mm wide film behind a 36 mm lens.
      bc.SetReal(HOST_CAMERA_FOV, Real(2.0 * std::atan(0.5)));
      bc.SetReal(HOST_CAMERA_FOCUS, 2000.0f);
      bc.SetReal(HOST_CAMERA_FILM_OFFSET_X, 0.0f);
      bc.SetReal(HOST_CAMERA_FILM_OFFSET_Y, 0.0f);
      break;
    case Oinstance:
      bc.SetBool(HOST_INSTANCE_RENDER_INSTANCE, FALSE);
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
      bc.SetBool(HOST_PHONGTAG_ANGLE_LIMIT, TRUE);
      bc.SetReal(HOST_PHONGTAG_ANGLE, degrees(80.0));
      bc.SetBool(HOST_PHONGTAG_EDGE_BREAKS, FALSE);
      break;
    case HOST_MOTION_BLUR_TAG:
      bc.SetReal(HOST_MOTION_BLUR_FACTOR, 1.0f);
      break;
    case Ttexture:
      bc.SetLong(HOST_TEXTURETAG_PROJECTION, HOST_TEXTURETAG_PROJECTION_UVW);
      bc.SetReal(HOST_TEXTURETAG_OFFSET_X, 0.0f);
      bc.SetReal(HOST_TEXTURETAG_OFFSET_Y, 0.0f);
      bc.SetReal(HOST_TEXTURETAG_LENGTH_X, 1.0f);
      bc.SetReal(HOST_TEXTURETAG_LENGTH_Y, 1.0f);
      break;
    default:
      break;
  }
  return bc;
}
