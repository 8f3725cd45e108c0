// What the preview ray caster draws: a scene reduced to what a quick look needs. Geometry in renderer space
// (z up), already placed; each surface with one base colour; lights as points; linear colours throughout.
// PreviewSceneBuilder makes one from a renderer scene graph; tests may fill one directly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/preview/PreviewMath.h"

namespace Preview {

struct Surface {
  Vec3 baseColour{0.7f, 0.7f, 0.7f};
  // What the surface gives off, linear; zero for a surface that does not emit.
  Vec3 emission;
  // Hidden from camera rays (still lit and still casting shadows).
  bool invisibleToCamera = false;
  // Neither seen nor in the way of light: openings (exit portals) and null materials.
  bool invisible = false;
  // Glass and other clear surfaces are seen but let light through.
  bool castsShadow = true;
};

struct Triangle {
  Vec3 a, b, c;
  uint32_t surface = 0;
};

struct Sphere {
  Vec3 centre;
  float radius = 1.0f;
  uint32_t surface = 0;
};

// Geometry on the side the normal points away from is cut away.
struct SectionPlane {
  Vec3 point;
  Vec3 normal{1.0f, 0.0f, 0.0f};  // unit length
};

struct Camera {
  enum class Projection { Perspective, Orthographic, Spherical };
  Projection projection = Projection::Perspective;
  Vec3 position;
  // An orthonormal frame: right = forwards x up.
  Vec3 forwards{0.0f, 1.0f, 0.0f};
  Vec3 up{0.0f, 0.0f, 1.0f};
  Vec3 right{1.0f, 0.0f, 0.0f};
  // Perspective: half the picture's width on the plane one unit ahead (sensor width / 2 / lens-sensor
  // distance); orthographic: half the picture's width in scene units.
  float halfWidth = 0.5f;
  // The lens shift, in the same units as halfWidth.
  float shiftRight = 0.0f;
  float shiftUp = 0.0f;
};

// A light as the preview sees it: a point with a colour and a strength relative to the scene's brightest
// light; a normal of zero length lights every side, otherwise only the side the normal points to.
struct PointEmitter {
  Vec3 position;
  Vec3 normal;
  Vec3 colour{1.0f, 1.0f, 1.0f};
  float strength = 1.0f;
};

struct PreviewScene {
  uint32_t width = 640;
  uint32_t height = 480;
  Camera camera;
  std::vector<Surface> surfaces;
  std::vector<Triangle> triangles;
  std::vector<Sphere> spheres;
  std::vector<SectionPlane> sectionPlanes;
  std::vector<PointEmitter> emitters;
  // Towards the sun (unit length), and its colour; no sun when sunColour is zero.
  Vec3 sunDirection{0.0f, 0.0f, 1.0f};
  Vec3 sunColour;
  // A sky behind everything, brighter towards the zenith, in place of the flat background.
  bool sky = false;
  Vec3 background;
  // Light that reaches every surface from everywhere.
  Vec3 ambient{0.1f, 0.1f, 0.1f};
  // The distance at which an emitter of strength 1 lights a surface facing it with half its colour; further
  // away the light falls off with the square of the distance.
  float lightReach = 1.0f;
};

}  // namespace Preview
