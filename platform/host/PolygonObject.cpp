#include "platform/host/PolygonObject.h"

#include "platform/host/HostIds.h"
#include "platform/host/HostWorkTime.h"
#include "platform/host/Memory.h"
#include "platform/host/VariableTag.h"
#include "utils/memory/LargeArrayMemory.h"
#include "utils/memory/ZeroedArray.h"

#include <algorithm>
#include <cmath>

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

// {} is the zero vector.
struct Vec3d {
  double x, y, z;
};

Vec3d toDouble(const Vector& v) { return {v.x, v.y, v.z}; }

Vec3d faceNormal(const Vector* points, LONG pointCount, const CPolygon& p) {
  auto valid = [&](LONG i) { return i >= 0 && i < pointCount; };
  if (!valid(p.a) || !valid(p.b) || !valid(p.c) || !valid(p.d)) return {};
  Vec3d u = toDouble(points[p.c] - points[p.a]);
  Vec3d v = toDouble(points[p.d] - points[p.b]);
  Vec3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (len == 0.0) return {};
  return {n.x / len, n.y / len, n.z / len};
}

// The polygons around each point, each polygon once and in ascending order: those of point p are
// polygons[first[p]] up to polygons[first[p + 1]]. Like the face normals, these arrays live on the large arrays'
// kept memory, so that asking for the normals again costs no fresh pages.
struct PolygonsAroundPoints {
  ZeroedArray<std::size_t> first;
  ZeroedArray<LONG> polygons;
};

// Calls visit(point) for each corner of the polygon that names a point and repeats no earlier corner of it.
template <class Visit>
void forEachDistinctCorner(const CPolygon& p, LONG pointCount, Visit&& visit) {
  const LONG corners[4] = {p.a, p.b, p.c, p.d};
  for (int k = 0; k < 4; ++k) {
    const LONG corner = corners[k];
    if (corner < 0 || corner >= pointCount) continue;
    bool repeated = false;
    for (int earlier = 0; earlier < k; ++earlier) repeated = repeated || corners[earlier] == corner;
    if (!repeated) visit(std::size_t(corner));
  }
}

// Counted per point, then placed in one pass over the polygons in order, so each list comes out ascending.
PolygonsAroundPoints polygonsAroundPoints(const CPolygon* polygons, LONG polygonCount, LONG pointCount) {
  PolygonsAroundPoints around;
  around.first = ZeroedArray<std::size_t>(std::size_t(pointCount) + 1);
  for (LONG i = 0; i < polygonCount; ++i)
    forEachDistinctCorner(polygons[i], pointCount, [&](std::size_t point) { ++around.first[point + 1]; });
  for (std::size_t p = 0; p < std::size_t(pointCount); ++p) around.first[p + 1] += around.first[p];
  around.polygons = ZeroedArray<LONG>::forOverwrite(around.first[std::size_t(pointCount)]);
  ZeroedArray<std::size_t> next = ZeroedArray<std::size_t>::forOverwrite(std::size_t(pointCount));
  std::copy(around.first.begin(), around.first.end() - 1, next.begin());
  for (LONG i = 0; i < polygonCount; ++i)
    forEachDistinctCorner(polygons[i], pointCount, [&](std::size_t point) { around.polygons[next[point]++] = i; });
  return around;
}

Vector unitLength(const Vec3d& sum) {
  const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  if (!(length > 0.0)) return Vector();
  return Vector(Real(sum.x / length), Real(sum.y / length), Real(sum.z / length));
}

}  // namespace

Vector* PolygonObject::CreatePhongNormals() const {
  const HostWorkTimer timer;
  const BaseTag* phong = GetTag(Tphong);
  const LONG polygonCount = GetPolygonCount();
  if (!phong || polygonCount <= 0) return nullptr;
  const BaseContainer* bc = phong->GetDataInstance();
  const bool limited = bc->GetBool(PHONGTAG_PHONG_ANGLELIMIT, FALSE) != FALSE;
  const double minCos = std::cos(double(bc->GetReal(PHONGTAG_PHONG_ANGLE, 0.0f)));

  const Vector* points = GetPoints();
  const CPolygon* polygons = GetPolygons();
  const LONG pointCount = GetPointCount();

  ZeroedArray<Vec3d> faces = ZeroedArray<Vec3d>::forOverwrite(std::size_t(polygonCount));
  for (LONG i = 0; i < polygonCount; ++i) faces[std::size_t(i)] = faceNormal(points, pointCount, polygons[i]);
  const PolygonsAroundPoints around = polygonsAroundPoints(polygons, polygonCount, pointCount);

  // Each corner's normal: its polygon's own face normal plus, in ascending order, those of the other polygons
  // around its point (within the angle limit, when there is one), made unit length.
  // Every normal is written before the block is handed out.
  auto* normals = static_cast<Vector*>(hostAllocateForOverwrite(std::size_t(polygonCount) * 4 * sizeof(Vector)));
  for (LONG i = 0; i < polygonCount; ++i) {
    const CPolygon& p = polygons[i];
    const Vec3d own = faces[std::size_t(i)];
    const LONG corners[4] = {p.a, p.b, p.c, p.d};
    for (int k = 0; k < 4; ++k) {
      Vec3d sum = own;
      if (corners[k] >= 0 && corners[k] < pointCount) {
        const std::size_t point = std::size_t(corners[k]);
        for (std::size_t n = around.first[point]; n < around.first[point + 1]; ++n) {
          const LONG j = around.polygons[n];
          if (j == i) continue;
          const Vec3d& other = faces[std::size_t(j)];
          if (limited && own.x * other.x + own.y * other.y + own.z * other.z < minCos) continue;
          sum = {sum.x + other.x, sum.y + other.y, sum.z + other.z};
        }
      }
      normals[std::size_t(i) * 4 + std::size_t(k)] = unitLength(sum);
    }
  }
  return normals;
}
