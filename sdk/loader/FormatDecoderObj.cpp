#include "sdk/loader/FormatDecoderObj.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ObjChunkedDecode.h"
#include "sdk/loader/ObjCornerNormals.h"
#include "sdk/loader/ObjStatementCounts.h"
#include "sdk/loader/ObjStatementReader.h"
#include "sdk/scene/Mesh.h"
#include "utils/containers/InPlaceAppend.h"
#include "utils/containers/NameMap.h"
#include "utils/errors/Check.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileContents.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    verts_.reserveRoom(room.corners_per_face * room.faces);
    if (counts.normals > 0) normals_.reserveRoom(room.corners_per_face * room.faces);
    if (room.corners_per_face == 4)
      quads_.reserveRoom(room.faces);
    else
      triangles_.reserveRoom(room.faces);
  }

  // The mesh's arrays take what was appended to them, before the mesh is finished.
  void settle() {
    verts_.settle();
    normals_.settle();
    triangles_.settle();
    quads_.settle();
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

  ObjCornerCheck checkCorners(const ObjCorner* corners, int count, int& failed) const {
    // The mesh takes normals for every corner or for none: the first of an empty mesh decides.
    const bool with_normals = verts_.size() == 0 ? count > 0 && corners[0].has_normal : normals_.size() > 0;
    for (int j = 0; j < count; ++j) {
      const ObjCorner& c = corners[j];
      failed = j;
      if (c.position >= positions_.size()) return ObjCornerCheck::positionOutOfBounds;
      if (c.has_normal && c.normal >= unit_normals_.size()) return ObjCornerCheck::normalOutOfBounds;
      if (c.has_normal != with_normals) return ObjCornerCheck::normalsMixed;
    }
    return ObjCornerCheck::ok;
  }

  // A mesh vertex for each corner, then the face's polygons. Triangles and quads, nearly every face, get a copy of
  // their own with the corners' loops unrolled.
  void face(int k, const ObjCorner* corners) {
    if (k == 3)
      addFace<3>(k, corners);
    else if (k == 4)
      addFace<4>(k, corners);
    else
      addFace<0>(k, corners);
  }

 private:
  // K is the number of corners, or 0 for any.
  template <int K>
  void addFace(int count, const ObjCorner* corners) {
    const int k = K > 0 ? K : count;
    if (current_material_ < 0) {
      material_indices_.insert("default", 0);
      mesh_.addUsedMaterial(Zorvan::String("default"));
      current_material_ = 0;
    }
    const uint32_t b = vertex_base_;
    const uint64_t n = static_cast<uint64_t>(k);
    // A failure to grow ends the decode, which leaves the mesh as it is then.
    verts_.reserveRoom(n);
    Vec3f* verts = verts_.end();
    addVertices(corners, k, verts);
    verts_.added(n);
    if (corners[0].has_normal) {
      normals_.reserveRoom(n);
      if (addNormals(corners, k, normals_.end())) objFillMissingNormals(verts, normals_.end(), k);
      normals_.added(n);
    }
    vertex_base_ += static_cast<uint32_t>(k);

    const uint32_t material = static_cast<uint32_t>(current_material_);
    // The face's vertices are the ones just added, so only tex coord indices can be out of range; a face with
    // one goes through the mesh's builders, which refuse it with their own message. The others are appended as
    // the builders append them.
    auto t = [corners](uint32_t j) { return corners[j].tex_coord; };
    if (!texCoordsInRange(k, corners)) {
      addThroughBuilders(k, corners, material, b);
    } else if (k == 4) {
      quads_.push_back(Zorvan::Mesh::Quad{{b, b + 1, b + 2, b + 3}, {t(0), t(1), t(2), t(3)}, material});
      bounds_.addPolygon(material);
    } else {
      for (uint32_t i = 1; i + 1 < uint32_t(k); ++i)
        if (Zorvan::Mesh::keepsTriangle(verts[0], verts[i], verts[i + 1])) {
          triangles_.push_back(Zorvan::Mesh::Triangle{{b, b + i, b + i + 1}, {t(0), t(i), t(i + 1)}, material});
          bounds_.addPolygon(material);
        }
    }
  }

  bool texCoordsInRange(int k, const ObjCorner* corners) const {
    const uint32_t mappings = mesh_.num_uv_mappings;
    if (mappings == 0) return true;
    const uint64_t num_uvs = mappings == 1 ? mesh_.uv_pairs.size() : mesh_.uv_pairs.size() / mappings;
    for (int j = 0; j < k; ++j)
      if (corners[j].tex_coord >= num_uvs) return false;
    return true;
  }

  // The corners' positions, added to the bounds. Where the processor has vector registers of four floats (every
  // x86-64 one), the box's corners are kept in two of them: a lane takes the value when it is smaller (larger),
  // which is Bounds::addVertex's choice, the same bits.
  void addVertices(const ObjCorner* corners, int k, Vec3f* out) {
    const Vec3f* positions = positions_.data();
#if defined(__SSE2__)
    Zorvan::Mesh::AABB& box = bounds_.box;
    __m128 low = _mm_setr_ps(box.min.x, box.min.y, box.min.z, 0.0f);
    __m128 high = _mm_setr_ps(box.max.x, box.max.y, box.max.z, 0.0f);
    float max_squared_radius = bounds_.max_squared_radius;
    for (int j = 0; j < k; ++j) {
      ZV_CHECK(corners[j].position < positions_.size(), "checkCorners took the corner's position index");
      const Vec3f p = positions[corners[j].position];
      out[j] = p;
      const __m128 v = _mm_setr_ps(p.x, p.y, p.z, 0.0f);
      low = _mm_min_ps(v, low);
      high = _mm_max_ps(v, high);
      max_squared_radius = std::max(max_squared_radius, p.x * p.x + p.y * p.y + p.z * p.z);
    }
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, low);
    _mm_store_ps(h, high);
    box.min = Vec3f{l[0], l[1], l[2]};
    box.max = Vec3f{h[0], h[1], h[2]};
    bounds_.max_squared_radius = max_squared_radius;
#else
    Zorvan::Mesh::Bounds gathered = bounds_;
    for (int j = 0; j < k; ++j) {
      ZV_CHECK(corners[j].position < positions_.size(), "checkCorners took the corner's position index");
      out[j] = positions[corners[j].position];
      gathered.addVertex(out[j]);
    }
    bounds_ = gathered;
#endif
  }

  // The corners' unit normals; true when one of them has none.
  bool addNormals(const ObjCorner* corners, int k, Vec3f* out) const {
    const Vec3f* unit_normals = unit_normals_.data();
    bool lacks_normal = false;
    for (int j = 0; j < k; ++j) {
      ZV_CHECK(corners[j].has_normal && corners[j].normal < unit_normals_.size(),
               "checkCorners took the corner's normal index");
      const Vec3f unit = unit_normals[corners[j].normal];
      lacks_normal |= objHasNoNormal(unit);
      out[j] = unit;
    }
    return lacks_normal;
  }

  [[gnu::noinline]] void addThroughBuilders(int k, const ObjCorner* corners, uint32_t material, uint32_t b) {
    uint32_t t[ObjStatementReader<MeshSink>::maxFaceCorners];
    ZV_CHECK(k >= 3 && k <= ObjStatementReader<MeshSink>::maxFaceCorners, "a face has 3 to 256 corners");
    for (int j = 0; j < k; ++j) t[j] = corners[j].tex_coord;
    // The builders see the arrays as they are.
    settle();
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
    verts_.take();
    normals_.take();
    triangles_.take();
    quads_.take();
  }

  Zorvan::Mesh& mesh_;
  // Those of the vertices and polygons added so far.
  Zorvan::Mesh::Bounds bounds_;
  // Zero-filled arrays from fresh pages: large ones cost few page faults and no clearing.
  Zorvan::Vector<Vec3f> positions_;
  Zorvan::Vector<Vec3f> unit_normals_;
  // The mesh's arrays, appended in place.
  InPlaceAppend<Vec3f> verts_{mesh_.verts};
  InPlaceAppend<Vec3f> normals_{mesh_.normals};
  InPlaceAppend<Zorvan::Mesh::Triangle> triangles_{mesh_.triangles};
  InPlaceAppend<Zorvan::Mesh::Quad> quads_{mesh_.quads};
  NameMap<int> material_indices_;
  int current_material_ = -1;
  bool tex_coords_seen_ = false;
  uint32_t vertex_base_ = 0;
};

// One decode over the bytes of one file, read in place in a single pass.
void decodeWholeText(const char* text, uint32_t size, Zorvan::Mesh& mesh, float scale) {
  const uint32_t begin = objFirstLineStart(text, size);
  MeshSink sink(mesh);
  sink.reserve(text + begin, text + size);
  ObjStatementReader<MeshSink> reader(text, size, scale, sink);
  reader.readLines(begin, size);
  reader.checkTexCoordsOfEarlyFaces();
  sink.settle();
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

void FormatDecoderObj::decode(OpenedFile opened, Zorvan::Mesh& mesh, float scale) {
  reportingAsDecoder([&] {
    refuseTooLarge(opened.size());
    const FileContents file(std::move(opened));
    decodeText(file.data(), file.size(), mesh, scale, ObjChunkingLimits());
  });
}

void FormatDecoderObj::refuseSize(uint64_t bytes) const { refuseTooLarge(bytes); }

void FormatDecoderObj::decodeBuffer(const char* data, size_t size, Zorvan::Mesh& mesh, float scale,
                                    const ObjChunkingLimits& limits) {
  reportingAsDecoder([&] { decodeText(data, size, mesh, scale, limits); });
}

void FormatDecoderObj::decodeBufferOnOneThread(const char* data, size_t size, Zorvan::Mesh& mesh, float scale) {
  reportingAsDecoder([&] { decodeText(data, size, mesh, scale, oneThread); });
}
