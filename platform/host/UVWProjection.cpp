/*
 * Turns a texture tag's projection into a new UVW tag. For UVW mapping GenerateUVW clones the
 * object's own tag; otherwise it builds one affine map from object space to texture space, sends
 * each polygon's corners through it and hands them to the flat, cubic or spherical formula. The
 * matrix work runs in double precision, and only the finished coordinates are narrowed to Real.
 */
#include "platform/host/UVWProjection.h"

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct V3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// An affine map in double precision: p -> off + a1 p.x + a2 p.y + a3 p.z.
struct Affine {
  V3 off, a1{1, 0, 0}, a2{0, 1, 0}, a3{0, 0, 1};

  V3 operator*(const V3& p) const {
    return {off.x + a1.x * p.x + a2.x * p.y + a3.x * p.z, off.y + a1.y * p.x + a2.y * p.y + a3.y * p.z,
            off.z + a1.z * p.x + a2.z * p.y + a3.z * p.z};
  }
  // Composes so that (A * B) * p equals A * (B * p): b acts first. Its offset goes through the
  // whole map, its axes through the 3x3 part only, because directions must not pick up the offset.
  Affine operator*(const Affine& b) const {
    auto dir = [this](const V3& d) {
      return V3{a1.x * d.x + a2.x * d.y + a3.x * d.z, a1.y * d.x + a2.y * d.y + a3.y * d.z,
                a1.z * d.x + a2.z * d.y + a3.z * d.z};
    };
    return {*this * b.off, dir(b.a1), dir(b.a2), dir(b.a3)};
  }
};

V3 v3(const Vector& v) { return {v.x, v.y, v.z}; }
Affine affine(const Matrix& m) { return {v3(m.off), v3(m.v1), v3(m.v2), v3(m.v3)}; }
V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The inverse map; a singular map inverts to the identity.
Affine inverse(const Affine& m) {
  // The cross products of the axes, divided by the determinant, are the rows of the inverse 3x3
  // part; they are laid out below as columns, hence the x, y and z grouping.
  V3 c1 = cross(m.a2, m.a3), c2 = cross(m.a3, m.a1), c3 = cross(m.a1, m.a2);
  double det = dot(m.a1, c1);
  // Only an exactly zero determinant counts as singular; a merely tiny one is still divided by.
  if (det == 0.0) return {};
  Affine r{{},
           {c1.x / det, c2.x / det, c3.x / det},
           {c1.y / det, c2.y / det, c3.y / det},
           {c1.z / det, c2.z / det, c3.z / det}};
  V3 o = r * m.off;  // r has no offset yet: this is the 3x3 part applied to m's offset
  r.off = {-o.x, -o.y, -o.z};
  return r;
}

Vector uv(double u, double v) { return Vector(Real(u), Real(v), 0.0f); }

Vector flat(const V3& t) { return uv((t.x + 1.0) / 2.0, (1.0 - t.y) / 2.0); }

Vector spherical(const V3& t) {
  double len = std::sqrt(dot(t, t));
  // The centre has no direction, and dividing by its length would give NaN.
  if (len == 0.0) return uv(0.0, 0.5);
  double u = std::atan2(t.z, t.x) / (2.0 * std::numbers::pi);
  if (u < 0.0) u += 1.0;
  // A tiny negative angle becomes exactly 1.0 when 1 is added, so it is folded back to 0.
  if (u >= 1.0) u = 0.0;
  // Rounding can push the quotient just past 1 in size, where asin would return NaN.
  double v = 0.5 - std::asin(std::clamp(t.y / len, -1.0, 1.0)) / std::numbers::pi;
  return uv(u, v);
}

Vector cubic(const V3& t, int axis) {
  switch (axis) {
    case 0:
      return uv((t.z + 1.0) / 2.0, (1.0 - t.y) / 2.0);
    case 1:
      return uv((t.x + 1.0) / 2.0, (1.0 - t.z) / 2.0);
    default:
      return uv((t.x + 1.0) / 2.0, (1.0 - t.y) / 2.0);
  }
}

// The >= tests settle ties in the order x, y, z: a normal of (1, 1, 0) gives 0. A degenerate
// polygon with a zero normal also gives 0.
int dominantAxis(const V3& n) {
  double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return 0;
  return ay >= az ? 1 : 2;
}

}  // namespace

UVWTag* GenerateUVW(BaseObject* op, const Matrix& opmg, TextureTag* tag, const Matrix& tagopmg, BaseDraw* /*bd*/) {
  if (!op || !tag) return nullptr;
  LONG projection = tag->GetDataInstance()->GetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_UVW);
  if (projection == TEXTURETAG_PROJECTION_UVW) {
    auto* own = dynamic_cast<UVWTag*>(op->GetTag(Tuvw));
    if (!own) return nullptr;
    HostState::get().countGeneratedUvwPolygons(own->GetPolygonCount());
    return static_cast<UVWTag*>(own->GetClone(0, nullptr));
  }
  // Unsupported projections leave before the tag is allocated, so there is nothing to free.
  if (projection != TEXTURETAG_PROJECTION_FLAT && projection != TEXTURETAG_PROJECTION_CUBIC &&
      projection != TEXTURETAG_PROJECTION_SPHERICAL)
    return nullptr;

  LONG polygonCount = op->GetTagDataCount(Tpolygon);
  LONG pointCount = op->GetTagDataCount(Tpoint);
  const auto* polygons = static_cast<const CPolygon*>(static_cast<const BaseObject*>(op)->GetTagData(Tpolygon));
  const auto* points = static_cast<const Vector*>(static_cast<const BaseObject*>(op)->GetTagData(Tpoint));
  UVWTag* result = UVWTag::Alloc(polygonCount);
  HostState::get().countGeneratedUvwPolygons(polygonCount);
  void* handle = result->GetWriteAddress();
  // Read from right to left: object to world, then world back through the tag's object and
  // projection. With an object offset of x = 100, an identity tagopmg and a projection x axis of
  // length 200, the object's origin lands at t.x = 0.5, which flat mapping turns into u = 0.75.
  Affine toTexture = inverse(affine(tagopmg) * affine(tag->GetMl())) * affine(opmg);

  for (LONG i = 0; i < polygonCount; ++i) {
    const CPolygon& p = polygons[i];
    V3 t[4];
    // An index outside the point array is not read; that corner takes the object's origin instead.
    const LONG corners[4] = {p.a, p.b, p.c, p.d};
    for (int k = 0; k < 4; ++k)
      t[k] = corners[k] >= 0 && corners[k] < pointCount ? toTexture * v3(points[corners[k]]) : toTexture * V3{};
    Vector uvw[4];
    // The cross product of the diagonals serves quads and triangles alike: with d equal to c it is
    // still the triangle's normal, as b - d remains a real edge. One axis is chosen for the whole
    // polygon so that its corners share a plane.
    int axis = dominantAxis(cross(sub(t[2], t[0]), sub(t[3], t[1])));
    for (int k = 0; k < 4; ++k) {
      if (projection == TEXTURETAG_PROJECTION_FLAT)
        uvw[k] = flat(t[k]);
      else if (projection == TEXTURETAG_PROJECTION_CUBIC)
        uvw[k] = cubic(t[k], axis);
      else
        uvw[k] = spherical(t[k]);
    }
    UVWTag::Set(handle, i, {uvw[0], uvw[1], uvw[2], uvw[3]});
  }
  return result;
}
