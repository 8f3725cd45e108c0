// The renderer SDK's polygon mesh: shared vertices, optional per-vertex normals, several texture-coordinate sets,
// triangles and quads with a material index each, and the names of the materials used. It is built with the
// builders (or read from a binary mesh file), finished with endOfModel, then only read: written to its .zvmesh
// file, bounded by model nodes and handed to the renderer library, which reads the fields and records in place.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "utils/refcounting/RefCounted.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"
#include "utils/hashing/Checksum.h"

#include <optional>
#include <string>
#include <vector>

class OpenedFile;

namespace Zorvan {

class Mesh : public RefCounted {
 public:
  // The records are the byte images of the file records and of the checksum input: packed, no padding.
  struct Triangle {
    uint32_t vertex_indices[3];
    uint32_t uv_indices[3];
    uint32_t material_index;
  };
  struct Quad {
    uint32_t vertex_indices[4];
    uint32_t uv_indices[4];
    uint32_t material_index;
  };
  // Axis-aligned box of the vertices; empty is min +infinity, max -infinity.
  struct AABB {
    Vec3f min;
    Vec3f max;

    // Grows the box to hold v. Where a coordinate equals the box's edge, the edge stays as it is.
    void enclose(const Vec3f& v) {
      min.x = std::min(min.x, v.x);
      min.y = std::min(min.y, v.y);
      min.z = std::min(min.z, v.z);
      max.x = std::max(max.x, v.x);
      max.y = std::max(max.y, v.y);
      max.z = std::max(max.z, v.z);
    }
    // Grows the box to hold another one; an empty one changes nothing.
    void enclose(const AABB& other) {
      min.x = std::min(min.x, other.min.x);
      min.y = std::min(min.y, other.min.y);
      min.z = std::min(min.z, other.min.z);
      max.x = std::max(max.x, other.max.x);
      max.y = std::max(max.y, other.max.y);
      max.z = std::max(max.z, other.max.z);
    }
  };

  // Longest list and longest material name the file format admits.
  static constexpr uint32_t MAX_FILE_VECTOR_SIZE = 2147483647u;
  static constexpr uint32_t MAX_FILE_STRING_SIZE = 1024u;

  Mesh();
  ~Mesh() override;

  // --- Builders. Each throws ZorvanException and changes nothing when it rejects its input. ---
  void setMaxNumUVMappings(uint32_t n);
  void addVertex(const Vec3f& pos);
  // The normal is stored at unit length; a component that is infinite or not a number throws "Invalid normal".
  void addVertexWithNormal(const Vec3f& pos, const Vec3f& normal);
  // The normal as addVertexWithNormal stores it; throws "Invalid normal" as it does. A decoder whose corners share
  // normals computes each once and adds the corners with addVertexWithUnitNormal.
  static Vec3f unitNormal(const Vec3f& normal);
  void addVertexWithUnitNormal(const Vec3f& pos, const Vec3f& unit);
  // Appends exactly num_uv_mappings pairs: missing ones are (0, 0), extra ones are ignored.
  void addUVs(const Vector<Vec2f>& uvs);
  void addUsedMaterial(const String& name);
  // Indices are checked against what has been added so far; a triangle of (almost) zero area is dropped
  // without an error.
  void addTriangle(const uint32_t vertex_indices[3], const uint32_t uv_indices[3], uint32_t material_index);
  // Whether addTriangle keeps a triangle of these corners (false for an area below 1e-20; a NaN area keeps it).
  // Decoders that append their triangles themselves ask it, so they drop the same ones.
  static bool keepsTriangle(const Vec3f& p, const Vec3f& q, const Vec3f& r) {
    const Vec3f a{r.x - p.x, r.y - p.y, r.z - p.z};
    const Vec3f b{q.x - p.x, q.y - p.y, q.z - p.z};
    const Vec3f n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return !(n.x * n.x + n.y * n.y + n.z * n.z < minKeptSquaredNormal);
  }
  // The area 0.5f * sqrt(s) of a squared cross product s (never negative) is below 1e-20f exactly when s is below
  // this float (0x00045b0a): the area grows with s, and the float just before this one gives an area below 1e-20f,
  // this one not. Comparing s spares the square root of every triangle.
  static constexpr float minKeptSquaredNormal = 4.00000647e-40f;
  void addQuad(const uint32_t vertex_indices[4], const uint32_t uv_indices[4], uint32_t material_index);
  // What endOfModel computes from the vertices and polygons (the box, the radius, the materials referenced),
  // gathered as they are added, or in stretches that are then added in the mesh's order. The values are
  // endOfModel's: the smaller or larger of two equal numbers is the first either way, however the vertices are
  // grouped.
  struct Bounds {
    AABB box{{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::infinity()},
             {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity()}};
    float max_squared_radius = 0.0f;
    uint32_t max_material_index = 0;

    void addVertex(const Vec3f& v) {
      box.enclose(v);
      max_squared_radius = std::max(max_squared_radius, v.x * v.x + v.y * v.y + v.z * v.z);
    }
    void addPolygon(uint32_t material_index) { max_material_index = std::max(max_material_index, material_index); }
    // Those of the vertices and polygons after these.
    void add(const Bounds& after) {
      box.enclose(after.box);
      max_squared_radius = std::max(max_squared_radius, after.max_squared_radius);
      max_material_index = std::max(max_material_index, after.max_material_index);
    }
  };
  // Validates the array sizes and computes aabb, bounding_radius and num_materials_referenced.
  void endOfModel();
  // The same with the bounds a decoder gathered over exactly the mesh's vertices and polygons, which spares it a
  // second pass over them.
  void endOfModel(const Bounds& bounds);

  // --- Queries. ---
  // Valid after endOfModel.
  void getBoundingBox(AABB& box_out, float& radius_out) const;
  // The caller makes sure num_uv_mappings is not 0.
  uint32_t getNumUVsPerMapping() const;
  // Polygons are the triangles, then each quad counted as two; the caller keeps i in range.
  uint32_t getPolygonMaterialIndex(uint32_t i) const;
  // CRC-32 of the content (which names the mesh file) and the number of content bytes it covers, less the four
  // bytes of uv_layout.
  uint32_t computeChecksum(uint64_t& byte_count_out) const;
  // That byte count, from the sizes alone.
  uint64_t getContentByteCount() const;
  // The checksummed runs of the bytes of verts, normals, uv_pairs, triangles and quads, as the code that wrote
  // them worked them out while writing: computeChecksum then reads no array again. They hold while the arrays stay
  // as they were: the builders here forget them, and code that changes an array in place afterwards calls
  // forgetArrayChecksums. An array whose size differs from its run's is read again all the same, and the checked
  // build compares the checksum with one read from the arrays.
  struct ArrayChecksums {
    ChecksummedRun verts, normals, uv_pairs, triangles, quads;

    // Joins, array by array, the runs of the pieces that follow these.
    void append(const ArrayChecksums& after);
  };
  void rememberArrayChecksums(const ArrayChecksums& checksums) { array_checksums_ = checksums; }
  // Forgets what is known of the arrays' bytes: their checksums and the file written from them.
  void forgetArrayChecksums() {
    array_checksums_.reset();
    written_file_.reset();
  }
  // The file named name in folder, written from the arrays as they are, holds exactly this mesh's file bytes: the
  // scene writer names it without writing it again. Forgotten with the checksums.
  void rememberWrittenFile(const std::string& folder, const std::string& name) {
    written_file_ = WrittenFile{folder, name};
  }
  // The name of that file when it was written into folder; null otherwise.
  const std::string* writtenFileIn(const std::string& folder) const {
    return written_file_ && written_file_->folder == folder ? &written_file_->name : nullptr;
  }
  // True when the two meshes write the same file, byte for byte (floats compared by their bits).
  bool hasSameFileContent(const Mesh& other) const;

  // --- The binary mesh file (.zvmesh). Both throw ZorvanException. ---
  // Writes a version 3 file. It is written beside path under a temporary name and renamed into place when
  // complete, so a failure never leaves a truncated mesh file where a scene expects one.
  static void writeToFile(const String& path, const Mesh& mesh);
  // Reads a version 1, 2 or 3 file into mesh (meant to be new) and finishes it with endOfModel. Nothing in the
  // file is trusted: counts must fit in the bytes that remain, indices must lie inside their arrays. The bytes
  // read are at most the file's size as opened.
  static void readFromFile(const String& path, Mesh& mesh);
  static void readFromFile(OpenedFile file, Mesh& mesh);
  // The size of the file writeToFile writes for this mesh.
  uint64_t getFileSize() const;
  // Where the bytes of writeToFile's file lie, for a writer that writes the arrays' elements at their places as
  // they are made: the bytes between them (header words, names and counts) with their offsets, and the offset of
  // each array's first element. The arrays have their final sizes already.
  struct FileLayout {
    struct Fixed {
      uint64_t offset = 0;
      std::vector<char> bytes;
    };
    std::vector<Fixed> fixed;
    uint64_t verts = 0, normals = 0, uv_pairs = 0, triangles = 0, quads = 0;
    uint64_t size = 0;
  };
  FileLayout getFileLayout() const;
  // True when the file at path holds exactly the bytes writeToFile would write for this mesh; false too when
  // it cannot be read.
  bool isStoredIn(const String& path) const;

  // Fields in the order the renderer library reads them.
  uint32_t num_uv_mappings = 0;
  Vector<String> used_materials;
  Vector<Vec3f> verts;
  Vector<Vec3f> normals;
  // 0: the pairs of one uv index lie together, one per mapping. 1 is accepted, kept and written back, but
  // nothing here builds or interprets it.
  uint32_t uv_layout = 0;
  Vector<Vec2f> uv_pairs;
  Vector<Triangle> triangles;
  Vector<Quad> quads;
  AABB aabb;
  float bounding_radius = 0.0f;
  uint32_t num_materials_referenced = 0;

 private:
  // endOfModel's two count checks, which the writer runs too.
  void checkArraySizes() const;
  // The builders' index checks, applied to the polygons of a file.
  void checkPolygonIndices() const;
  // The run of the arrays' bytes computeChecksum takes, uv_layout between normals and uv_pairs: read from the
  // arrays, or joined from the remembered runs when every array still has its run's size.
  ChecksummedRun readArrayChecksum() const;
  std::optional<ChecksummedRun> rememberedArrayChecksum() const;

  std::optional<ArrayChecksums> array_checksums_;
  struct WrittenFile {
    std::string folder, name;
  };
  std::optional<WrittenFile> written_file_;
};

static_assert(sizeof(Mesh::Triangle) == 28);
static_assert(offsetof(Mesh::Triangle, vertex_indices) == 0);
static_assert(offsetof(Mesh::Triangle, uv_indices) == 12);
static_assert(offsetof(Mesh::Triangle, material_index) == 24);
static_assert(sizeof(Mesh::Quad) == 36);
static_assert(offsetof(Mesh::Quad, vertex_indices) == 0);
static_assert(offsetof(Mesh::Quad, uv_indices) == 16);
static_assert(offsetof(Mesh::Quad, material_index) == 32);
static_assert(sizeof(Mesh::AABB) == 24);

}  // namespace Zorvan
