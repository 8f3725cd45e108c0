#include "sdk/loader/FormatDecoderObj.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/NameMap.h"
#include "sdk/loader/ObjCornerNormals.h"
#include "sdk/loader/ObjChunkedDecode.h"
#include "sdk/loader/ObjStatementCounts.h"
#include "sdk/loader/ObjStatementReader.h"
#include "sdk/scene/Mesh.h"
#include "utils/Exception.h"
#include "utils/FileContents.h"

namespace {

// Positions in the text are 32-bit, so the text must be smaller than 4 GiB.
constexpr uint64_t maxTextSize = 0xFFFFFFFFu;

// Builds the mesh while the whole text is read in one pass.
class MeshSink {
 public:
  explicit MeshSink(Zorvan::Mesh& mesh) : mesh_(mesh) {}

  // Room for what the statements at the line starts announce, so the arrays are not copied while they grow.
  // The first face line tells triangles from quads.
  void reserve(const char* first, const char* end) {
    if (first == end) return;
    const ObjStatementCounts counts = countObjStatements(first, end);
    const ObjFaceRoom room = objFaceRoom(counts, first, end);
    positions_.reserve(counts.positions);
    unit_normals_.reserve(counts.normals);
    mesh_.uv_pairs.reserve(counts.tex_coords);
    mesh_.verts.reserve(room.corners_per_face * room.faces);
    if (counts.normals > 0) mesh_.normals.reserve(room.corners_per_face * room.faces);
    if (room.corners_per_face == 4)
      mesh_.quads.reserve(room.faces);
    else
      mesh_.triangles.reserve(room.faces);
  }

  void position(const Vec3f& scaled) { positions_.push_back(scaled); }
  const Zorvan::Mesh::Bounds& bounds() const { return bounds_; }

  void texCoord(const Vec2f& uv) {
    if (!tex_coords_seen_) {
      mesh_.setMaxNumUVMappings(1);
      tex_coords_seen_ = true;
    }
    mesh_.uv_pairs.push_back(uv);
  }

  // Corners share normals: each is brought to unit length once, as it is read. One of zero length is kept as no
  // normal, and the corners that use it take their face's.
  void normal(const Vec3f& normal) { unit_normals_.push_back(objUnitNormalOrNone(normal)); }

  void useMaterial(std::string_view name_text) {
    const std::string name(name_text);
    auto found = material_indices_.find(name);
    if (found != material_indices_.end()) {
      current_material_ = found->second;
      return;
    }
    const int index = static_cast<int>(material_indices_.size());
    material_indices_.insert(name, index);
    mesh_.addUsedMaterial(Zorvan::String(name));
    current_material_ = index;
  }

  ObjCornerCheck corner(const ObjCorner& c) {
    if (c.position >= positions_.size()) return ObjCornerCheck::positionOutOfBounds;
    if (c.has_normal && c.normal >= unit_normals_.size()) return ObjCornerCheck::normalOutOfBounds;
    // The mesh takes normals for every corner or for none.
    if (!mesh_.verts.empty() && c.has_normal != !mesh_.normals.empty()) return ObjCornerCheck::normalsMixed;
    // A failure to grow ends the decode, which leaves the mesh as it is then: a vertex without its normal
    // needs no undoing.
    mesh_.verts.push_back(positions_[c.position]);
    bounds_.addVertex(positions_[c.position]);
    if (c.has_normal) {
      const Vec3f& unit = unit_normals_[c.normal];
      face_lacks_normal_ |= objHasNoNormal(unit);
      mesh_.normals.push_back(unit);
    }
    return ObjCornerCheck::ok;
  }

  void face(int k, const uint32_t* t) {
    if (current_material_ < 0) {
      material_indices_.insert("default", 0);
      mesh_.addUsedMaterial(Zorvan::String("default"));
      current_material_ = 0;
    }
    const uint32_t b = vertex_base_;
    if (face_lacks_normal_) {
      objFillMissingNormals(mesh_.verts.data() + b, mesh_.normals.data() + b, k);
      face_lacks_normal_ = false;
    }
    const uint32_t material = static_cast<uint32_t>(current_material_);
    // The face's vertices are the ones its corners just added, so only tex coord indices can be out of range;
    // a face with one goes through the mesh's builders, which refuse it with their own message. The others are
    // appended as the builders append them.
    if (!texCoordsInRange(k, t)) {
      addThroughBuilders(k, t, material);
    } else if (k == 4) {
      mesh_.quads.push_back(Zorvan::Mesh::Quad{{b, b + 1, b + 2, b + 3}, {t[0], t[1], t[2], t[3]}, material});
      bounds_.addPolygon(material);
    } else {
      const Vec3f* verts = mesh_.verts.data() + b;
      for (uint32_t i = 1; i + 1 < uint32_t(k); ++i)
        if (Zorvan::Mesh::keepsTriangle(verts[0], verts[i], verts[i + 1])) {
          mesh_.triangles.push_back(Zorvan::Mesh::Triangle{{b, b + i, b + i + 1}, {t[0], t[i], t[i + 1]}, material});
          bounds_.addPolygon(material);
        }
    }
    vertex_base_ += static_cast<uint32_t>(k);
  }

 private:
  bool texCoordsInRange(int k, const uint32_t* t) const {
    if (mesh_.num_uv_mappings == 0) return true;
    const uint64_t num_uvs = mesh_.uv_pairs.size() / mesh_.num_uv_mappings;
    for (int j = 0; j < k; ++j)
      if (t[j] >= num_uvs) return false;
    return true;
  }

  [[gnu::noinline]] void addThroughBuilders(int k, const uint32_t* t, uint32_t material) {
    const uint32_t b = vertex_base_;
    const uint64_t polygons = mesh_.triangles.size() + mesh_.quads.size();
    if (k == 4) {
      const uint32_t vertices[4] = {b, b + 1, b + 2, b + 3};
      mesh_.addQuad(vertices, t, material);
    } else {
      for (int i = 1; i <= k - 2; ++i) {
        const uint32_t vertices[3] = {b, b + i, b + i + 1};
        const uint32_t tex_coords[3] = {t[0], t[i], t[i + 1]};
        mesh_.addTriangle(vertices, tex_coords, material);
      }
    }
    if (mesh_.triangles.size() + mesh_.quads.size() > polygons) bounds_.addPolygon(material);
  }

  Zorvan::Mesh& mesh_;
  // Those of the vertices and polygons added so far.
  Zorvan::Mesh::Bounds bounds_;
  // Zero-filled arrays from fresh pages: large ones cost few page faults and no clearing.
  Zorvan::Vector<Vec3f> positions_;
  Zorvan::Vector<Vec3f> unit_normals_;
  NameMap<int> material_indices_;
  int current_material_ = -1;
  bool tex_coords_seen_ = false;
  uint32_t vertex_base_ = 0;
  // A corner of the face being read uses a normal of zero length.
  bool face_lacks_normal_ = false;
};

// One decode over the bytes of one file, read in place in a single pass.
void decodeWholeText(const char* text, uint32_t size, Zorvan::Mesh& mesh, float scale) {
  const uint32_t begin = objFirstLineStart(text, size);
  MeshSink sink(mesh);
  sink.reserve(text + begin, text + size);
  ObjStatementReader<MeshSink> reader(text, size, scale, sink);
  reader.readLines(begin, size);
  reader.checkTexCoordsOfEarlyFaces();
  mesh.endOfModel(sink.bounds());
}

void refuseTooLarge(uint64_t size) {
  if (size > maxTextSize)
    throw ModelFormatDecoderExcep("OBJ file too large: files of 4 GiB or more are not supported.");
}

// Limits under which no text is cut: every text is read on the calling thread.
constexpr ObjChunkingLimits oneThread{UINT64_MAX, 0};

void decodeText(const char* data, uint64_t size, Zorvan::Mesh& mesh, float scale, const ObjChunkingLimits& limits) {
  refuseTooLarge(size);
  const uint32_t text_size = static_cast<uint32_t>(size);
  // Large texts are read in several threads when that can settle them; the whole-text decode is the one that
  // reports failures.
  const ObjChunking chunking = defaultObjChunking(size, limits);
  if (chunking.threads > 1 && decodeObjInChunks(data, text_size, mesh, scale, chunking)) return;
  decodeWholeText(data, text_size, mesh, scale);
}

// The decoder's failures reach the caller as ModelFormatDecoderExcep.
template <class Decode>
void reportingAsDecoder(const Decode& decode) {
  try {
    decode();
  } catch (const Zorvan::Exception& e) {
    throw ModelFormatDecoderExcep(e.what());
  }
}

}  // namespace

void FormatDecoderObj::decode(const std::string& path, Zorvan::Mesh& mesh, float scale, uint64_t maxBytes) {
  reportingAsDecoder([&] {
    const FileContents file(path, maxBytes);
    refuseTooLarge(file.size());
    decodeText(file.data(), file.size(), mesh, scale, ObjChunkingLimits());
  });
}

void FormatDecoderObj::decodeBuffer(const char* data, size_t size, Zorvan::Mesh& mesh, float scale,
                                    const ObjChunkingLimits& limits) {
  reportingAsDecoder([&] { decodeText(data, size, mesh, scale, limits); });
}

void FormatDecoderObj::decodeBufferOnOneThread(const char* data, size_t size, Zorvan::Mesh& mesh, float scale) {
  reportingAsDecoder([&] { decodeText(data, size, mesh, scale, oneThread); });
}
