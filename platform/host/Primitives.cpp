/*
 * Builds polygon objects for the parametric primitives. GeneratePrimitive lays the caller's
 * settings over the defaults, lets one builder per type fill a Geometry with points, polygons and
 * texture coordinates around the +Y axis, turns the points where the type has an orientation, and
 * copies the result into a new object and its UVW tag. The builders address points by index
 * arithmetic, so the order in which they add points and the small index lambdas must change
 * together.
 */
#include "platform/host/Primitives.h"

#include "platform/host/HostIds.h"
#include "platform/host/HostNodeDefaults.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/UVWTag.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Segment counts beyond this are taken as this, so a wild setting cannot exhaust memory.
constexpr LONG MAX_SEGMENTS = 1000;

// Entry i of uvws belongs to entry i of polygons. Both grow only through quad, which keeps them
// the same length.
struct Geometry {
  std::vector<Vector> points;
  std::vector<CPolygon> polygons;
  std::vector<UVWStruct> uvws;

  LONG add(const Vector& p) {
    points.push_back(p);
    return LONG(points.size()) - 1;
  }
  void quad(LONG a, LONG b, LONG c, LONG d, const UVWStruct& uvw) {
    polygons.push_back({a, b, c, d});
    uvws.push_back(uvw);
  }
  // The third corner is stored twice, which is how CPolygon marks a triangle; callers repeat the
  // third texture coordinate to match.
  void triangle(LONG a, LONG b, LONG c, const UVWStruct& uvw) { quad(a, b, c, c, uvw); }
};

Vector uv(double u, double v) { return Vector(Real(u), Real(v), 0.0f); }

// A missing setting counts as the minimum. With a minimum of 3, a setting of 2 gives 3 and 5000
// gives 1000.
LONG segments(const BaseContainer& bc, LONG id, LONG minimum) {
  return std::clamp(bc.GetLong(id, minimum), minimum, MAX_SEGMENTS);
}

// Turns the main axis (+Y) to the chosen orientation (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z); every turn is a
// rotation, so polygons keep facing outwards.
Vector orient(const Vector& p, LONG orientation) {
  // The axis point (0, 1, 0) becomes (1, 0, 0) for 0 and (0, 0, 1) for 4. Both 2 and unknown
  // values leave the point alone.
  switch (orientation) {
    case 0:
      return Vector(p.y, -p.x, p.z);
    case 1:
      return Vector(-p.y, p.x, p.z);
    case 3:
      return Vector(p.x, -p.y, -p.z);
    case 4:
      return Vector(p.x, -p.z, p.y);
    case 5:
      return Vector(p.x, p.z, -p.y);
    default:
      return p;
  }
}

Geometry cube(const BaseContainer& bc) {
  Vector half = bc.GetVector(CUBE_SIZE) * 0.5f;
  Geometry g;
  // Point index = ix + 2 iy + 4 iz, each i 0 for the negative and 1 for the positive side.
  for (int iz = 0; iz < 2; ++iz)
    for (int iy = 0; iy < 2; ++iy)
      for (int ix = 0; ix < 2; ++ix) g.add(Vector(ix ? half.x : -half.x, iy ? half.y : -half.y, iz ? half.z : -half.z));
  const UVWStruct face{uv(0, 0), uv(0, 1), uv(1, 1), uv(1, 0)};
  // The corner order sets the outward side. Here c - a is (0, +, +) and d - b is (0, -, +), so
  // their cross product points along +X.
  g.quad(1, 3, 7, 5, face);  // +X
  g.quad(0, 4, 6, 2, face);  // -X
  g.quad(2, 6, 7, 3, face);  // +Y
  g.quad(0, 1, 5, 4, face);  // -Y
  g.quad(4, 5, 7, 6, face);  // +Z
  g.quad(0, 2, 3, 1, face);  // -Z
  return g;
}

Geometry plane(const BaseContainer& bc) {
  double w = bc.GetReal(PLANE_WIDTH), h = bc.GetReal(PLANE_HEIGHT);
  LONG sx = segments(bc, PLANE_WIDTH_SEGMENTS, 1), sy = segments(bc, PLANE_HEIGHT_SEGMENTS, 1);
  Geometry g;
  for (LONG j = 0; j <= sy; ++j)
    for (LONG i = 0; i <= sx; ++i) g.add(Vector(Real(-w / 2 + w * i / sx), 0.0f, Real(-h / 2 + h * j / sy)));
  // Each row holds sx + 1 points, one more than its polygons: with sx = 2, at(1, 1) is 4.
  auto at = [&](LONG i, LONG j) { return j * (sx + 1) + i; };
  for (LONG j = 0; j < sy; ++j) {
    for (LONG i = 0; i < sx; ++i) {
      // v falls from 1 at the -Z edge to 0 at the +Z edge.
      double u0 = double(i) / sx, u1 = double(i + 1) / sx, v0 = 1.0 - double(j) / sy, v1 = 1.0 - double(j + 1) / sy;
      g.quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), {uv(u0, v0), uv(u0, v1), uv(u1, v1), uv(u1, v0)});
    }
  }
  return g;
}

// A ring of s points at height y, radius r; the first lies on +X, the next towards +Z.
void ring(Geometry& g, double r, double y, LONG s) {
  // The point at the full turn is not added again; callers wrap back to the first with j % s.
  for (LONG j = 0; j < s; ++j) {
    double phi = 2.0 * std::numbers::pi * j / s;
    g.add(Vector(Real(r * std::cos(phi)), Real(y), Real(r * std::sin(phi))));
  }
}

// Planar uvw of a point of a flat round face of radius r.
Vector flatUV(const Vector& p, double r) { return uv(0.5 + p.x / (2 * r), 0.5 - p.z / (2 * r)); }

Geometry disc(const BaseContainer& bc) {
  double r = bc.GetReal(DISC_RADIUS);
  LONG rings = segments(bc, DISC_RADIAL_SEGMENTS, 1), s = segments(bc, DISC_ROTATION_SEGMENTS, 3);
  Geometry g;
  LONG centre = g.add(Vector());
  for (LONG k = 1; k <= rings; ++k) ring(g, r * k / rings, 0.0, s);
  // Index 0 is the centre and ring k starts at 1 + (k - 1) * s. With s = 8, at(2, 8) wraps to 9,
  // the first point of ring 2.
  auto at = [&](LONG k, LONG j) { return 1 + (k - 1) * s + j % s; };
  // A zero radius would make flatUV divide by zero, so such a disc gets zero coordinates.
  auto flat = [&](LONG i) { return r > 0 ? flatUV(g.points[size_t(i)], r) : Vector(); };
  for (LONG j = 0; j < s; ++j) {
    // Going from j + 1 back to j makes the face normal point along +Y.
    g.triangle(centre, at(1, j + 1), at(1, j), {flat(centre), flat(at(1, j + 1)), flat(at(1, j)), flat(at(1, j))});
    for (LONG k = 1; k < rings; ++k) {
      LONG a = at(k, j), b = at(k, j + 1), c = at(k + 1, j + 1), d = at(k + 1, j);
      g.quad(a, b, c, d, {flat(a), flat(b), flat(c), flat(d)});
    }
  }
  return g;
}

Geometry sphere(const BaseContainer& bc) {
  double r = bc.GetReal(SPHERE_RADIUS);
  LONG s = segments(bc, SPHERE_SEGMENTS, 3);
  bool hemisphere = bc.GetLong(SPHERE_TYPE) == SPHERE_TYPE_HEMISPHERE;
  // Rows of polygons from the north pole down to the south pole (or to the equator).
  LONG rows = hemisphere ? std::max<LONG>(1, s / 4) : std::max<LONG>(2, s / 2);
  double span = hemisphere ? std::numbers::pi / 2 : std::numbers::pi;
  Geometry g;
  LONG north = g.add(Vector(0.0f, Real(r), 0.0f));
  // A full sphere ends in a single south point instead of a ring, while a hemisphere's last row
  // ends on the equator ring. With s = 24 that is 12 rows and 11 rings, or 6 rows and 6 rings.
  LONG lastRing = hemisphere ? rows : rows - 1;
  for (LONG k = 1; k <= lastRing; ++k) {
    double theta = span * k / rows;
    ring(g, r * std::sin(theta), r * std::cos(theta), s);
  }
  auto at = [&](LONG k, LONG j) { return 1 + (k - 1) * s + j % s; };
  auto v = [&](LONG k) { return double(k) / rows; };
  for (LONG j = 0; j < s; ++j) {
    double u0 = double(j) / s, u1 = double(j + 1) / s;
    // The pole is one shared point, but each triangle gives it its own u, halfway between the
    // triangle's two edges.
    g.triangle(north, at(1, j + 1), at(1, j), {uv((u0 + u1) / 2, 0), uv(u1, v(1)), uv(u0, v(1)), uv(u0, v(1))});
  }
  for (LONG k = 1; k < lastRing; ++k) {
    for (LONG j = 0; j < s; ++j) {
      double u0 = double(j) / s, u1 = double(j + 1) / s;
      g.quad(at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j),
             {uv(u0, v(k)), uv(u1, v(k)), uv(u1, v(k + 1)), uv(u0, v(k + 1))});
    }
  }
  // The south pole is added after all rings, so at() stays valid. A hemisphere gets no cap and
  // stays open at the equator.
  if (!hemisphere) {
    LONG south = g.add(Vector(0.0f, Real(-r), 0.0f));
    for (LONG j = 0; j < s; ++j) {
      double u0 = double(j) / s, u1 = double(j + 1) / s;
      g.triangle(at(lastRing, j), at(lastRing, j + 1), south,
                 {uv(u0, v(lastRing)), uv(u1, v(lastRing)), uv((u0 + u1) / 2, 1), uv((u0 + u1) / 2, 1)});
    }
  }
  return g;
}

Geometry cylinder(const BaseContainer& bc) {
  double r = bc.GetReal(CYLINDER_RADIUS), h = bc.GetReal(CYLINDER_HEIGHT);
  LONG s = segments(bc, CYLINDER_ROTATION_SEGMENTS, 3);
  Geometry g;
  ring(g, r, h / 2, s);   // top: 0 .. s-1
  ring(g, r, -h / 2, s);  // bottom: s .. 2s-1
  // The two cap centres follow both rings, at 2s and 2s + 1.
  LONG top = g.add(Vector(0.0f, Real(h / 2), 0.0f));
  LONG bottom = g.add(Vector(0.0f, Real(-h / 2), 0.0f));
  auto t = [&](LONG j) { return j % s; };
  auto b = [&](LONG j) { return s + j % s; };
  auto flat = [&](LONG i) { return r > 0 ? flatUV(g.points[size_t(i)], r) : Vector(); };
  for (LONG j = 0; j < s; ++j) {
    double u0 = double(j) / s, u1 = double(j + 1) / s;
    // Sides and caps share the rim points; their differing texture coordinates fit because these
    // are stored per polygon.
    g.quad(t(j), t(j + 1), b(j + 1), b(j), {uv(u0, 0), uv(u1, 0), uv(u1, 1), uv(u0, 1)});
  }
  for (LONG j = 0; j < s; ++j) g.triangle(top, t(j + 1), t(j), {flat(top), flat(t(j + 1)), flat(t(j)), flat(t(j))});
  // Runs the opposite way round from the top cap, so that the normal points along -Y.
  for (LONG j = 0; j < s; ++j)
    g.triangle(bottom, b(j), b(j + 1), {flat(bottom), flat(b(j)), flat(b(j + 1)), flat(b(j + 1))});
  return g;
}

}  // namespace

// A type added here also needs its own case in GeneratePrimitive, whose default branch builds a
// cylinder.
bool IsHostPrimitive(LONG type) {
  return type == Ocube || type == Osphere || type == Odisc || type == Oplane || type == Ocylinder;
}

BaseObject* GeneratePrimitive(BaseDocument* /*doc*/, LONG type, const BaseContainer& bc, Real /*lod*/) {
  if (!IsHostPrimitive(type)) return nullptr;
  BaseContainer settings = HostObjectDefaults(type);
  // Entries the caller has set replace the defaults, and the rest keep them, so the builders find
  // a complete container.
  for (LONG i = 0; i < bc.GetEntryCount(); ++i) settings.SetData(bc.GetIndexId(i), *bc.GetIndexData(i));

  Geometry g;
  bool oriented = true;
  switch (type) {
    case Ocube:
      g = cube(settings);
      oriented = false;
      break;
    case Osphere:
      g = sphere(settings);
      oriented = false;
      break;
    case Odisc:
      g = disc(settings);
      break;
    case Oplane:
      g = plane(settings);
      break;
    default:
      g = cylinder(settings);
      break;
  }
  if (oriented) {
    LONG orientation = settings.GetLong(PRIMITIVE_ORIENTATION, 2);
    // Only points turn. Texture coordinates were already computed from the unturned positions, so
    // orientation does not change them.
    for (Vector& p : g.points) p = orient(p, orientation);
  }

  PolygonObject* op = PolygonObject::Alloc(LONG(g.points.size()), LONG(g.polygons.size()));
  std::copy(g.points.begin(), g.points.end(), op->GetPoints());
  std::copy(g.polygons.begin(), g.polygons.end(), op->GetPolygons());
  UVWTag* uvw = UVWTag::Alloc(LONG(g.uvws.size()));
  void* handle = uvw->GetWriteAddress();
  for (size_t i = 0; i < g.uvws.size(); ++i) UVWTag::Set(handle, LONG(i), g.uvws[i]);
  // Placed after the polygon tag, so the point and polygon tags remain the object's first two.
  op->InsertTag(uvw, op->GetTag(Tpolygon));
  op->SetName(HostObjectName(type));
  return op;
}
