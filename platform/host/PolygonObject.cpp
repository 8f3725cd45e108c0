#include "platform/host/PolygonObject.h"

#include "platform/host/HostIds.h"
#include "platform/host/VariableTag.h"

#include <cmath>
#include <vector>

PolygonObject::PolygonObject() : BaseObject(Opolygon) {}

PolygonObject* PolygonObject::Alloc(LONG pointCount, LONG polygonCount) {
  if (pointCount < 0 || polygonCount < 0) return nullptr;
  auto* op = new PolygonObject();
  // The point tag first, then the polygon tag, as the first tags of the object.
  op->InsertTag(VariableTag::Alloc(Tpolygon, polygonCount));
  op->InsertTag(VariableTag::Alloc(Tpoint, pointCount));
  return op;
}

Bool PolygonObject::Resize(LONG pointCount, LONG polygonCount) {
  if (pointCount < 0 || polygonCount < 0) return FALSE;
  auto* points = dynamic_cast<VariableTag*>(GetTag(Tpoint));
  auto* polygons = dynamic_cast<VariableTag*>(GetTag(Tpolygon));
  if (!points) InsertTag(points = VariableTag::Alloc(Tpoint, 0));
  if (!polygons) InsertTag(polygons = VariableTag::Alloc(Tpolygon, 0), points);
  return points->HostResize(pointCount) && polygons->HostResize(polygonCount);
}

namespace {

struct Vec3d {
  double x = 0.0, y = 0.0, z = 0.0;
};

Vec3d toDouble(const Vector& v) { return {v.x, v.y, v.z}; }

Vec3d faceNormal(const Vector* points, LONG pointCount, const PolygonIndices& p) {
  auto valid = [&](LONG i) { return i >= 0 && i < pointCount; };
  if (!valid(p.a) || !valid(p.b) || !valid(p.c) || !valid(p.d)) return {};
  Vec3d u = toDouble(points[p.c] - points[p.a]);
  Vec3d v = toDouble(points[p.d] - points[p.b]);
  Vec3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (len == 0.0) return {};
  return {n.x / len, n.y / len, n.z / len};
}

}  // namespace

Vector* PolygonObject::CreatePhongNormals() const {
  const BaseTag* phong = GetTag(Tphong);
  LONG polygonCount = GetPolygonCount();
  if (!phong || polygonCount <= 0) return nullptr;
  const BaseContainer* bc = phong->GetDataInstance();
  bool limited = bc->GetBool(HOST_PHONGTAG_ANGLE_LIMIT, FALSE) != FALSE;
  double minCos = std::cos(double(bc->GetReal(HOST_PHONGTAG_ANGLE, 0.0f)));

  const Vector* points = GetPoints();
  const PolygonIndices* polygons = GetPolygons();
  LONG pointCount = GetPointCount();

  std::vector<Vec3d> faces(static_cast<size_t>(polygonCount));
  // The polygons around each point, each polygon once.
  std::vector<std::vector<LONG>> around(static_cast<size_t>(pointCount));
  for (LONG i = 0; i < polygonCount; ++i) {
    const PolygonIndices& p = polygons[i];
    faces[size_t(i)] = faceNormal(points, pointCount, p);
    for (LONG corner : {p.a, p.b, p.c, p.d}) {
      if (corner < 0 || corner >= pointCount) continue;
      std::vector<LONG>& list = around[size_t(corner)];
      if (list.empty() || list.back() != i) list.push_back(i);
    }
  }
  auto* normals = new Vector[size_t(polygonCount) * 4];
  for (LONG i = 0; i < polygonCount; ++i) {
    const PolygonIndices& p = polygons[i];
    const Vec3d& own = faces[size_t(i)];
    const LONG corners[4] = {p.a, p.b, p.c, p.d};
    for (int k = 0; k < 4; ++k) {
      Vec3d sum = own;
      if (corners[k] >= 0 && corners[k] < pointCount) {
        for (LONG j : around[size_t(corners[k])]) {
          if (j == i) continue;
          const Vec3d& other = faces[size_t(j)];
          double cosAngle = own.x * other.x + own.y * other.y + own.z * other.z;
          if (limited && cosAngle < minCos) continue;
          sum = {sum.x + other.x, sum.y + other.y, sum.z + other.z};
        }
      }
      double len = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
      normals[size_t(i) * 4 + size_t(k)] =
          len > 0.0 ? Vector(Real(sum.x / len), Real(sum.y / len), Real(sum.z / len)) : Vector();
    }
  }
  return normals;
}

void PolygonObject::FreePhongNormals(Vector*& normals) {
  delete[] normals;
  normals = nullptr;
}
