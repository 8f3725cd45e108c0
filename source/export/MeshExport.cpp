#include "source/export/MeshExport.h"

#include "platform/host/BaseObject.h"
#include "platform/host/Console.h"
#include "platform/host/HostInfo.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/StringConversion.h"
#include "platform/host/UVWTag.h"
#include "source/export/MaterialGroups.h"
#include "source/export/UvTransform.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Corner normals of the host, normalised once more in single precision: near-zero ones point along x.
Vec3f rendererNormal(const Vector& hostNormal) {
  Vector n = hostNormal;
  const Real length = n.Len();
  if (std::fabs(length) < 1e-7)
    n = Vector(1.0f, 0.0f, 0.0f);
  else if (std::fabs(length - 1.0f) >= 1e-7)
    n = n / length;
  return Vec3f{n.x, n.z, n.y};
}

// Every corner a vertex and a uv pair of its own.
class CornerIndexer {
 public:
  CornerIndexer(MeshExportInfo& info, Zorvan::Mesh& mesh) : info_(info), mesh_(mesh) {}

  std::uint32_t vertex(const Vec3f& position, const Vec3f& normal) {
    info_.vertexEntries.push_back(MeshVertexEntry{position, normal});
    return std::uint32_t(info_.vertexEntries.size() - 1);
  }
  std::uint32_t uv(Real u, Real v) {
    mesh_.uv_pairs.push_back(Vec2f{u, v});
    return std::uint32_t(mesh_.uv_pairs.size() - 1);
  }
  // Vertices and uv pairs a conversion of so many corners appends.
  void reserve(std::uint64_t corners) {
    info_.vertexEntries.reserve(corners);
    mesh_.uv_pairs.reserve(corners);
  }

 private:
  MeshExportInfo& info_;
  Zorvan::Mesh& mesh_;
};

// The bits of a float as compared by the welded builder: +0 and -0 are one value (they compare equal), and
// every NaN is one value, so no float breaks the table.
std::uint32_t floatKey(float value) {
  if (value == 0.0f) return 0u;
  if (std::isnan(value)) return 0x7fc00000u;
  return std::bit_cast<std::uint32_t>(value);
}

std::uint64_t mixHash(std::uint64_t h, std::uint32_t bits) {
  h ^= bits;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 32);
}

std::uint64_t hashOf(const MeshVertexEntry& v) {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  for (float c : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z})
    h = mixHash(h, floatKey(c));
  return h;
}

std::uint64_t hashOf(const Vec2f& uv) {
  return mixHash(mixHash(0x9e3779b97f4a7c15ull, floatKey(uv.x)), floatKey(uv.y));
}

bool sameValue(const MeshVertexEntry& a, const MeshVertexEntry& b) {
  return floatKey(a.position.x) == floatKey(b.position.x) && floatKey(a.position.y) == floatKey(b.position.y) &&
         floatKey(a.position.z) == floatKey(b.position.z) && floatKey(a.normal.x) == floatKey(b.normal.x) &&
         floatKey(a.normal.y) == floatKey(b.normal.y) && floatKey(a.normal.z) == floatKey(b.normal.z);
}

bool sameValue(const Vec2f& a, const Vec2f& b) {
  return floatKey(a.x) == floatKey(b.x) && floatKey(a.y) == floatKey(b.y);
}

// The distinct values of an array, found by value: a hash table of indices into the array itself (open
// addressing, linear probing), so each entry costs four bytes and one lookup per corner stays constant time.
template <class Value, class Array>
class DistinctValues {
 public:
  explicit DistinctValues(Array& values) : values_(values) {}

  // The index of the value in the array, appending it first when the array lacks it.
  std::uint32_t indexOf(const Value& value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t(hashOf(value)) & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) {
        const std::uint32_t index = std::uint32_t(values_.size());
        values_.push_back(value);
        slots_[i] = index + 1;
        ++count_;
        return index;
      }
      if (sameValue(values_[slot - 1], value)) return slot - 1;
    }
  }

 private:
  void grow() {
    std::vector<std::uint32_t> old(slots_.size() < 16 ? 32 : slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t slot : old) {
      if (slot == 0) continue;
      std::size_t i = std::size_t(hashOf(values_[slot - 1])) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  Array& values_;
  // 0 is an empty slot, otherwise the value's index + 1.
  std::vector<std::uint32_t> slots_;
  std::size_t count_ = 0;
};

// Corners of equal position and normal share a vertex, corners of equal uv a uv pair; indices follow the
// order in which each distinct value first appears. The uv pairs are written as (u, 1 - v). Values are
// equal when their floats compare equal.
class WeldingIndexer {
 public:
  WeldingIndexer(MeshExportInfo& info, Zorvan::Mesh& mesh) : vertices_(info.vertexEntries), uvs_(mesh.uv_pairs) {}

  std::uint32_t vertex(const Vec3f& position, const Vec3f& normal) {
    return vertices_.indexOf(MeshVertexEntry{position, normal});
  }
  std::uint32_t uv(Real u, Real v) { return uvs_.indexOf(Vec2f{u, 1.0f - v}); }
  // The distinct values are not known ahead; the tables grow as they fill.
  void reserve(std::uint64_t) {}

 private:
  DistinctValues<MeshVertexEntry, std::vector<MeshVertexEntry>> vertices_;
  DistinctValues<Vec2f, Zorvan::Vector<Vec2f>> uvs_;
};

// The polygons already emitted, one bit each.
class PolygonBits {
 public:
  explicit PolygonBits(LONG count) : words_((std::size_t(count) + 63) / 64, 0) {}
  bool test(LONG i) const { return (words_[std::size_t(i) >> 6] >> (i & 63)) & 1u; }
  void set(LONG i) { words_[std::size_t(i) >> 6] |= std::uint64_t(1) << (i & 63); }

 private:
  std::vector<std::uint64_t> words_;
};

// Frees the host's Phong normals when the builder ends.
struct PhongNormals {
  Vector* normals = nullptr;
  ~PhongNormals() { PolygonObject::FreePhongNormals(normals); }
};

struct TemporaryUvwTag {
  UVWTag* tag;
  ~TemporaryUvwTag() {
    BaseTag* asTag = tag;
    if (asTag) BaseTag::Free(asTag);
  }
};

// One conversion, run as named passes: the uv pass, the normals, room for the polygons, the polygons material
// group by material group, and the vertex arrays with the final counts.
template <class Indexer>
class MeshBuilder {
 public:
  MeshBuilder(MeshExportInfo& info, BaseObject* object)
      : info_(info),
        mesh_(*info.mesh),
        polygonCount_(info.faceCount),
        pointCount_(object->GetTagDataCount(Tpoint)),
        points_(static_cast<const Vector*>(object->GetTagData(Tpoint))),
        polygons_(static_cast<const PolygonIndices*>(object->GetTagData(Tpolygon))),
        uvw_{UVWTag::Alloc(polygonCount_)},
        groups_(object),
        indexer_(info, mesh_) {}

  // False, with nothing written, when the temporary uvw tag cannot be made.
  bool run(BaseObject* object, LONG light, MaterialSlots& slots) {
    if (!uvw_.tag) return false;
    computeTextureTagUVTransform(info_.document, object, groups_, uvw_.tag);
    fetchNormals(object);
    reserveForPolygons();
    emitGroups(light, slots);
    fillVertexArrays();
    return true;
  }

 private:
  void fetchNormals(BaseObject* object) {
    if (info_.hasPhong)
      if (const auto* polygonObject = dynamic_cast<const PolygonObject*>(object))
        phong_.normals = polygonObject->CreatePhongNormals();
    // A smoothed object whose normals the host cannot give is exported without normals.
    withNormals_ = phong_.normals != nullptr;
  }

  void reserveForPolygons() {
    std::uint64_t triangleCount = 0;
    for (LONG i = 0; i < polygonCount_; ++i)
      if (polygons_[i].IsTriangle()) ++triangleCount;
    const std::uint64_t quadCount = std::uint64_t(polygonCount_) - triangleCount;
    mesh_.triangles.reserve(triangleCount);
    mesh_.quads.reserve(quadCount);
    indexer_.reserve(3 * triangleCount + 4 * quadCount);
  }

  // Each group gets the next material slot; a polygon in several groups is emitted with the first.
  void emitGroups(LONG light, MaterialSlots& slots) {
    PolygonBits emitted(polygonCount_);
    for (const MaterialGroup& group : groups_.groups()) {
      slots.uids.push_back(materialGroupUid(group, light != 0, slots));
      const std::uint32_t slot = std::uint32_t(slots.uids.size() - 1);
      mesh_.used_materials.push_back(Zorvan::String("default" + std::to_string(slot)));
      forEachGroupPolygon(group, [&](LONG i) {
        if (emitted.test(i)) return;
        emitPolygon(i, slot);
        emitted.set(i);
      });
    }
  }

  void emitPolygon(LONG i, std::uint32_t slot) {
    const PolygonIndices& polygon = polygons_[i];
    // A corner that names no point of the object cannot be placed; such a polygon is left out.
    if (!validPoint(polygon.a) || !validPoint(polygon.b) || !validPoint(polygon.c) || !validPoint(polygon.d)) return;
    const PolygonUVW uv = uvw_.tag->GetUVW(i);
    std::uint32_t va, vb, vc, vd, ua, ub, uc, ud;
    cornerIndices(i, 0, polygon.a, uv.a, va, ua);
    cornerIndices(i, 1, polygon.b, uv.b, vb, ub);
    cornerIndices(i, 2, polygon.c, uv.c, vc, uc);
    if (polygon.IsTriangle()) {
      mesh_.triangles.push_back(Zorvan::Mesh::Triangle{{vc, vb, va}, {uc, ub, ua}, slot});
      return;
    }
    cornerIndices(i, 3, polygon.d, uv.d, vd, ud);
    mesh_.quads.push_back(Zorvan::Mesh::Quad{{vd, vc, vb, va}, {ud, uc, ub, ua}, slot});
  }

  bool validPoint(LONG index) const { return index >= 0 && index < pointCount_; }

  void cornerIndices(LONG polygon, int corner, LONG point, const Vector& uv, std::uint32_t& vertexIndex,
                     std::uint32_t& uvIndex) {
    const Real s = info_.unitScale;
    const Vector& p = points_[point];
    const Vec3f position{s * p.x, s * p.z, s * p.y};
    const Vec3f normal = withNormals_ ? rendererNormal(phong_.normals[4 * std::size_t(polygon) + std::size_t(corner)])
                                      : Vec3f{0.0f, 0.0f, 0.0f};
    vertexIndex = indexer_.vertex(position, normal);
    uvIndex = indexer_.uv(uv.x, uv.y);
  }

  void fillVertexArrays() {
    info_.vertexCount = LONG(info_.vertexEntries.size());
    info_.faceCount = LONG(mesh_.triangles.size() + mesh_.quads.size());
    info_.uvCount = LONG(mesh_.uv_pairs.size());

    mesh_.verts.reserve(info_.vertexEntries.size());
    for (const MeshVertexEntry& entry : info_.vertexEntries) mesh_.verts.push_back(entry.position);
    if (withNormals_) {
      mesh_.normals.reserve(info_.vertexEntries.size());
      for (const MeshVertexEntry& entry : info_.vertexEntries) mesh_.normals.push_back(entry.normal);
    }
  }

  MeshExportInfo& info_;
  Zorvan::Mesh& mesh_;
  const LONG polygonCount_;
  const LONG pointCount_;
  const Vector* const points_;
  const PolygonIndices* const polygons_;
  TemporaryUvwTag uvw_;
  const MaterialGroups groups_;
  Indexer indexer_;
  PhongNormals phong_;
  bool withNormals_ = false;
};

template <class Indexer>
bool buildMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots) {
  if (!info.mesh || !object) return false;
  return MeshBuilder<Indexer>(info, object).run(object, light, slots);
}

String secondsText(LONG milliseconds) { return RealToString(Real(milliseconds) / 1000.0f, -1, 3); }

}  // namespace

void initMeshExportInfo(MeshExportInfo& info) {
  info.faceCount = 0;
  info.vertexCount = 0;
  info.uvCount = 0;
  info.mesh = nullptr;
  info.vertexEntries.clear();
}

Reference<Zorvan::Mesh> convertPolygonObjectToMesh(Reference<Zorvan::Mesh>& result, MeshExportInfo& info,
                                                   BaseDocument* document, BaseObject* object, LONG light, LONG noMerge,
                                                   Real unitScale, LONG verbose, MaterialSlots& slots) {
  if (!object) return Reference<Zorvan::Mesh>();
  result = new Zorvan::Mesh();
  info.mesh = result.get();
  const LONG t0 = GeGetTimer();

  info.document = document;
  info.hasPhong = object->GetTag(Tphong) != nullptr;
  info.faceCount = object->GetTagDataCount(Tpolygon);
  info.vertexCount = object->GetTagDataCount(Tpoint);
  info.unitScale = unitScale;

  if (noMerge)
    buildWeldedMesh(info, object, light, slots);
  else
    buildCornerMesh(info, object, light, slots);
  result->num_uv_mappings = 1;

  const LONG t1 = GeGetTimer();
  const LONG t2 = GeGetTimer();
  if (verbose) {
    GePrint(String("--Exported ") + object->GetName() + String(": ") + LongToString(info.faceCount) +
            String(" Faces, ") + LongToString(info.vertexCount) + String(" Vertices, ") + LongToString(info.uvCount) +
            String(" UVs. Processing Time: ") + secondsText(t1 - t0) + String("s. Export Time: ") +
            secondsText(t2 - t0) + String("s"));
  }
  return result;
}

bool buildCornerMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots) {
  return buildMesh<CornerIndexer>(info, object, light, slots);
}

bool buildWeldedMesh(MeshExportInfo& info, BaseObject* object, LONG light, MaterialSlots& slots) {
  return buildMesh<WeldingIndexer>(info, object, light, slots);
}
