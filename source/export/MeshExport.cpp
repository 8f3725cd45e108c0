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
#include "utils/ChunkThreads.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
  explicit CornerIndexer(Zorvan::Mesh& mesh) : mesh_(mesh) {}

  // Room for a conversion of so many points and corners, with or without normals.
  void begin(const Vector* /*points*/, LONG /*pointCount*/, Real /*scale*/, std::uint64_t corners, bool withNormals) {
    withNormals_ = withNormals;
    mesh_.verts.reserve(corners);
    if (withNormals_) mesh_.normals.reserve(corners);
    mesh_.uv_pairs.reserve(corners);
  }
  std::uint32_t vertex(LONG /*point*/, const Vec3f& position, const Vec3f& normal) {
    mesh_.verts.push_back(position);
    if (withNormals_) mesh_.normals.push_back(normal);
    return std::uint32_t(mesh_.verts.size() - 1);
  }
  std::uint32_t uv(LONG /*point*/, Real u, Real v) {
    mesh_.uv_pairs.push_back(Vec2f{u, v});
    return std::uint32_t(mesh_.uv_pairs.size() - 1);
  }

 private:
  Zorvan::Mesh& mesh_;
  bool withNormals_ = false;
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

std::uint64_t hashOf(const Vec3f& v) {
  return mixHash(mixHash(mixHash(0x9e3779b97f4a7c15ull, floatKey(v.x)), floatKey(v.y)), floatKey(v.z));
}

std::uint64_t hashOf(const Vec2f& uv) {
  return mixHash(mixHash(0x9e3779b97f4a7c15ull, floatKey(uv.x)), floatKey(uv.y));
}

bool sameValue(const Vec3f& a, const Vec3f& b) {
  return floatKey(a.x) == floatKey(b.x) && floatKey(a.y) == floatKey(b.y) && floatKey(a.z) == floatKey(b.z);
}

bool sameValue(const Vec2f& a, const Vec2f& b) {
  return floatKey(a.x) == floatKey(b.x) && floatKey(a.y) == floatKey(b.y);
}

// The distinct values of an array, found by value: a hash table of indices into the array itself (open
// addressing, linear probing), so each entry costs four bytes and one lookup stays constant time. The table
// starts at the size the expected number of values needs and grows only when more come.
template <class Value, class Array>
class DistinctValues {
 public:
  explicit DistinctValues(Array& values) : values_(values) {}

  void expect(std::uint64_t count) {
    std::size_t size = 32;
    while (size < 2 * count) size *= 2;
    if (size > slots_.size()) rehash(size);
  }

  // The index of the value in the array, appending it first when the array lacks it.
  std::uint32_t indexOf(const Value& value) {
    if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.size() < 16 ? 32 : slots_.size() * 2);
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
  void rehash(std::size_t size) {
    std::vector<std::uint32_t> old(size, 0);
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

// The position class of every host point: the first point (by index) at the same position in renderer axes
// and units, floats compared as the welded builder compares them. Worked out on several threads for a large
// object: each takes the points whose hash falls in its share and keeps a table of them alone, so every table
// stays small and no two threads write the same entry.
std::vector<std::uint32_t> positionClasses(const Vector* points, LONG pointCount, Real scale) {
  const std::size_t count = std::size_t(std::max<LONG>(pointCount, 0));
  std::vector<std::uint32_t> classes(count);
  auto position = [&](std::size_t i) {
    const Vector& p = points[i];
    return Vec3f{scale * p.x, scale * p.z, scale * p.y};
  };
  constexpr std::size_t pointsPerShare = std::size_t(1) << 16;
  const unsigned shares = unsigned(std::clamp<std::size_t>(count / pointsPerShare, 1, 8));
  const bool done = forEveryChunk(shares, shares, [&](std::size_t share) {
    std::size_t size = 32;
    while (size < 4 * count / shares) size *= 2;
    // 0 is an empty slot, otherwise a point's index + 1.
    std::vector<std::uint32_t> slots(size, 0);
    std::size_t mask = size - 1;
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Vec3f value = position(i);
      const std::uint64_t hash = hashOf(value);
      if ((hash >> 40) % shares != share) continue;
      for (std::size_t k = std::size_t(hash) & mask;; k = (k + 1) & mask) {
        const std::uint32_t slot = slots[k];
        if (slot == 0) {
          slots[k] = std::uint32_t(i) + 1;
          classes[i] = std::uint32_t(i);
          ++used;
          break;
        }
        if (sameValue(position(slot - 1), value)) {
          classes[i] = slot - 1;
          break;
        }
      }
      if (2 * used > size) {
        // More points fell to this share than expected: a table twice the size.
        std::vector<std::uint32_t> old(2 * size, 0);
        old.swap(slots);
        size *= 2;
        mask = size - 1;
        for (std::uint32_t slot : old) {
          if (slot == 0) continue;
          std::size_t k = std::size_t(hashOf(position(slot - 1))) & mask;
          while (slots[k] != 0) k = (k + 1) & mask;
          slots[k] = slot;
        }
      }
    }
  });
  if (!done) throw std::bad_alloc();
  return classes;
}

// Corners of equal position and normal share a vertex, corners of equal uv a uv pair; indices follow the
// order in which each distinct value first appears. The uv pairs are written as (u, 1 - v). Values are
// equal when their floats compare equal.
//
// The welding goes by host point first: the points' position classes are worked out before the corners. The
// vertices of a class are chained, so a corner only compares its normal with those of its own position,
// usually one; a class whose chain grows long (a point where many different normals meet) moves to a table of
// its own. Each class also remembers the last uv pair its corners took, so the table of uv pairs is asked only
// when that changes.
class WeldingIndexer {
 public:
  explicit WeldingIndexer(Zorvan::Mesh& mesh) : mesh_(mesh), uvs_(mesh.uv_pairs) {}

  void begin(const Vector* points, LONG pointCount, Real scale, std::uint64_t /*corners*/, bool withNormals) {
    withNormals_ = withNormals;
    pointClass_ = positionClasses(points, pointCount, scale);
    classFirstVertex_.assign(std::size_t(pointCount), noIndex);
    classLastUv_.assign(std::size_t(pointCount), noIndex);
    uvs_.expect(std::uint64_t(pointCount));
    mesh_.verts.reserve(std::uint64_t(pointCount));
    if (withNormals_) mesh_.normals.reserve(std::uint64_t(pointCount));
    mesh_.uv_pairs.reserve(std::uint64_t(pointCount));
    nextVertex_.reserve(std::size_t(pointCount));
  }

  std::uint32_t vertex(LONG point, const Vec3f& position, const Vec3f& normal) {
    const std::uint32_t positionClass = pointClass_[std::size_t(point)];
    std::uint32_t& first = classFirstVertex_[positionClass];
    if (first == crowded) return crowdedVertex(positionClass, position, normal);
    unsigned length = 0;
    for (std::uint32_t v = first; v != noIndex; v = nextVertex_[v], ++length)
      if (!withNormals_ || sameValue(mesh_.normals[v], normal)) return v;
    if (length == maxChain) {
      crowd(positionClass);
      return crowdedVertex(positionClass, position, normal);
    }
    const std::uint32_t v = addVertex(position, normal);
    nextVertex_.push_back(first);
    first = v;
    return v;
  }

  std::uint32_t uv(LONG point, Real u, Real v) {
    const Vec2f value{u, 1.0f - v};
    std::uint32_t& last = classLastUv_[pointClass_[std::size_t(point)]];
    if (last != noIndex && sameValue(mesh_.uv_pairs[last], value)) return last;
    last = uvs_.indexOf(value);
    return last;
  }

 private:
  static constexpr std::uint32_t noIndex = 0xffffffffu;
  static constexpr std::uint32_t crowded = 0xfffffffeu;
  static constexpr unsigned maxChain = 16;

  // A vertex of a crowded class, by its class and the bits of its normal.
  struct CrowdedKey {
    std::uint32_t positionClass;
    std::uint32_t normal[3];
    bool operator==(const CrowdedKey&) const = default;
  };
  struct CrowdedKeyHash {
    std::size_t operator()(const CrowdedKey& key) const {
      return std::size_t(
          mixHash(mixHash(mixHash(mixHash(0, key.positionClass), key.normal[0]), key.normal[1]), key.normal[2]));
    }
  };
  static CrowdedKey crowdedKey(std::uint32_t positionClass, const Vec3f& normal) {
    return CrowdedKey{positionClass, {floatKey(normal.x), floatKey(normal.y), floatKey(normal.z)}};
  }

  std::uint32_t addVertex(const Vec3f& position, const Vec3f& normal) {
    mesh_.verts.push_back(position);
    if (withNormals_) mesh_.normals.push_back(normal);
    return std::uint32_t(mesh_.verts.size() - 1);
  }

  void crowd(std::uint32_t positionClass) {
    std::uint32_t& first = classFirstVertex_[positionClass];
    for (std::uint32_t v = first; v != noIndex; v = nextVertex_[v])
      crowdedVertices_.emplace(crowdedKey(positionClass, mesh_.normals[v]), v);
    first = crowded;
  }

  std::uint32_t crowdedVertex(std::uint32_t positionClass, const Vec3f& position, const Vec3f& normal) {
    const auto [entry, added] =
        crowdedVertices_.emplace(crowdedKey(positionClass, normal), std::uint32_t(mesh_.verts.size()));
    if (added) {
      addVertex(position, normal);
      nextVertex_.push_back(noIndex);
    }
    return entry->second;
  }

  Zorvan::Mesh& mesh_;
  bool withNormals_ = false;
  // Per host point, its position class.
  std::vector<std::uint32_t> pointClass_;
  // Per class: its first vertex (noIndex, or crowded), and the last uv pair its corners took.
  std::vector<std::uint32_t> classFirstVertex_;
  std::vector<std::uint32_t> classLastUv_;
  // Per vertex: the next vertex of its class.
  std::vector<std::uint32_t> nextVertex_;
  DistinctValues<Vec2f, Zorvan::Vector<Vec2f>> uvs_;
  std::unordered_map<CrowdedKey, std::uint32_t, CrowdedKeyHash> crowdedVertices_;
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

// One conversion, run as named passes: the uv coordinates, the normals, room for the polygons, the polygons
// material group by material group, and the final counts.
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
        ownGroups_(info.groups ? std::nullopt : std::make_optional<MaterialGroups>(object)),
        groups_(info.groups ? *info.groups : *ownGroups_),
        uvws_(info.document, object, groups_),
        indexer_(mesh_) {}

  // False, with nothing written, when the temporary uvw tag cannot be made.
  bool run(BaseObject* object, LONG light, MaterialSlots& slots) {
    if (!uvws_.ready()) return false;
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
    indexer_.begin(points_, pointCount_, info_.unitScale, 3 * triangleCount + 4 * quadCount, withNormals_);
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
    const PolygonUVW uv = uvws_.get(i);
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
    vertexIndex = indexer_.vertex(point, position, normal);
    uvIndex = indexer_.uv(point, uv.x, uv.y);
  }

  void fillVertexArrays() {
    info_.vertexCount = LONG(mesh_.verts.size());
    info_.faceCount = LONG(mesh_.triangles.size() + mesh_.quads.size());
    info_.uvCount = LONG(mesh_.uv_pairs.size());
  }

  MeshExportInfo& info_;
  Zorvan::Mesh& mesh_;
  const LONG polygonCount_;
  const LONG pointCount_;
  const Vector* const points_;
  const PolygonIndices* const polygons_;
  const std::optional<MaterialGroups> ownGroups_;
  const MaterialGroups& groups_;
  const PolygonUvws uvws_;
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
  info.groups = nullptr;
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
