#include "sdk/loader/ObjChunkedDecode.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/loader/ObjCornerNormals.h"
#include "sdk/loader/ObjStatementCounts.h"
#include "sdk/loader/ObjStatementReader.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/containers/ScratchArray.h"
#include "utils/errors/Check.h"
#include "utils/memory/SharedRoom.h"
#include "utils/threads/ThreadRunner.h"

namespace {

using Zorvan::Mesh;
using Zorvan::ScratchArray;
using Zorvan::SharedRoom;

// The threads that count the chunks' statements, at most.
constexpr size_t countingThreads = 2;

struct MaterialChange {
  uint64_t first_face;  // the stretch's own face number from which it holds
  std::string name;
};

// How far past what a stretch read itself its indices reach: the largest (index + 1 - elements read so far in
// the stretch) over its corners. The stretches before it must have read at least that many.
class Reach {
 public:
  void note(uint32_t index, uint64_t read_so_far) {
    reach_ = std::max(reach_, static_cast<int64_t>(index) + 1 - static_cast<int64_t>(read_so_far));
  }
  bool coveredBy(uint64_t read_before) const { return reach_ <= static_cast<int64_t>(read_before); }

 private:
  int64_t reach_ = std::numeric_limits<int64_t>::min();
};

// Where a chunk's positions, normals or tex coords go: the slots its line starts announce in the mesh's array
// (or the decoder's positions). A chunk that reads a different number than announced cannot be placed.
template <class T>
class Slots {
 public:
  void place(T* first, uint64_t announced) {
    first_ = first;
    announced_ = announced;
  }
  void add(const T& value) {
    if (read_ < announced_) first_[read_] = value;
    ++read_;
  }
  uint64_t read() const { return read_; }
  bool allAsAnnounced() const { return read_ == announced_; }

 private:
  T* first_ = nullptr;
  uint64_t announced_ = 0;
  uint64_t read_ = 0;
};

// One stretch of lines: what its line starts announce, where that goes in the mesh, and what its lines say.
class Chunk {
 public:
  Chunk(uint32_t begin, uint32_t end) : begin(begin), end(end) {}

  // --- The statement reader's sink. ---
  void position(const Vec3f& scaled) { positions.add(scaled); }
  void texCoord(const Vec2f& uv) { uvs.add(uv); }
  void normal(const Vec3f& normal) { unit_normals.add(objUnitNormalOrNone(normal)); }
  void useMaterial(std::string_view name) { changes.push_back(MaterialChange{face_sizes.size(), std::string(name)}); }
  // Indices are checked once the stretches are placed (see placeFaces).
  ObjCornerCheck checkCorners(const ObjCorner*, int, int&) const { return ObjCornerCheck::ok; }
  void face(int num_corners, const ObjCorner* corners) {
    for (int j = 0; j < num_corners; ++j) corner(corners[j]);
    face_sizes.push_back(static_cast<uint16_t>(num_corners));
    if (num_corners == 4)
      ++num_quads;
    else
      num_triangle_slots += static_cast<uint64_t>(num_corners - 2);
  }

  // What the line starts announce, and the room the faces' corners will likely take.
  void count(const char* text) {
    announced = countObjStatements(text + begin, text + end);
    const ObjFaceRoom room = objFaceRoom(announced, text + begin, text + end);
    face_room = room.faces;
    corner_room = room.faces * room.corners_per_face;
  }

  bool faceBeforeFirstChange() const {
    return !face_sizes.empty() && (changes.empty() || changes.front().first_face > 0);
  }

  uint32_t begin, end;
  ObjStatementCounts announced;
  uint64_t face_room = 0, corner_room = 0;

  Slots<Vec3f> positions;
  Slots<Vec3f> unit_normals;
  Slots<Vec2f> uvs;
  ScratchArray<uint32_t> corner_positions;
  ScratchArray<uint32_t> corner_tex_coords;  // kept from the first corner whose is not 0
  bool keeps_tex_coords = false;
  ScratchArray<uint32_t> corner_normals;  // for the corners with a normal
  ScratchArray<uint16_t> face_sizes;
  std::vector<MaterialChange> changes;
  Reach position_reach, normal_reach, uv_reach_before_own, uv_reach_after_own;
  bool with_normal = false;
  bool without_normal = false;
  uint64_t num_quads = 0;
  uint64_t num_triangle_slots = 0;

  // Places of the faces in the mesh's arrays, and the material of each change (and of faces before the first).
  uint64_t corner_base = 0, quad_base = 0, triangle_slot_base = 0;
  uint32_t start_material = 0;
  std::vector<uint32_t> change_materials;
  uint64_t num_triangles_kept = 0;
  Mesh::Bounds bounds;

 private:
  void corner(const ObjCorner& c) {
    position_reach.note(c.position, positions.read());
    // Tex coord indices are checked only once the mesh has tex coords; a face before the stretch's first tex
    // coord depends on whether the stretches before it had any.
    (uvs.read() == 0 ? uv_reach_before_own : uv_reach_after_own).note(c.tex_coord, uvs.read());
    if (c.has_normal) {
      normal_reach.note(c.normal, unit_normals.read());
      with_normal = true;
    } else {
      without_normal = true;
    }
    // Tex coord and normal indices are kept only once a corner has one, and then for every corner.
    if (c.tex_coord != 0 && !keeps_tex_coords) {
      corner_tex_coords.reserve(corner_positions.capacity());
      corner_tex_coords.resize(corner_positions.size());
      keeps_tex_coords = true;
    }
    if (keeps_tex_coords) corner_tex_coords.push_back(c.tex_coord);
    if (c.has_normal) {
      if (corner_normals.capacity() == 0) corner_normals.reserve(corner_positions.capacity());
      corner_normals.push_back(c.normal);
    }
    corner_positions.push_back(c.position);
  }
};

// Where the line that holds text[at] ends: just after its LF, its CR, or its CR LF; the size at the end of the
// text. Lines are short, so looking byte by byte costs little, and no look passes the end found.
uint32_t endOfLine(const char* text, uint32_t size, uint32_t at) {
  while (at < size && text[at] != '\n' && text[at] != '\r') ++at;
  if (at == size) return size;
  if (text[at] == '\r' && at + 1 < size && text[at + 1] == '\n') ++at;
  return at + 1;
}

// Stretches of about chunk_bytes, each ending just after a line end (the last at the end of the text).
std::vector<Chunk> cutIntoChunks(const char* text, uint32_t size, uint32_t begin, uint32_t chunk_bytes) {
  std::vector<Chunk> chunks;
  uint32_t start = begin;
  while (start < size) {
    const uint32_t end = size - start > chunk_bytes ? endOfLine(text, size, start + chunk_bytes) : size;
    chunks.emplace_back(start, end);
    start = end;
  }
  return chunks;
}

// The blocks the chunks' arrays start in, each chunk's room as its sizing found it. The corners' tex coord and
// normal indices have room only when the text announces tex coords or normals at all.
class ChunkRooms {
 public:
  explicit ChunkRooms(std::vector<Chunk>& chunks) {
    uint64_t corners = 0, faces = 0;
    bool tex_coords = false, normals = false;
    for (const Chunk& chunk : chunks) {
      corners += chunk.corner_room;
      faces += chunk.face_room;
      tex_coords |= chunk.announced.tex_coords > 0;
      normals |= chunk.announced.normals > 0;
    }
    corner_positions_.allocate(corners);
    corner_tex_coords_.allocate(tex_coords ? corners : 0);
    corner_normals_.allocate(normals ? corners : 0);
    face_sizes_.allocate(faces);
    for (Chunk& chunk : chunks) {
      chunk.corner_positions.startIn(corner_positions_.take(chunk.corner_room), chunk.corner_room);
      if (tex_coords) chunk.corner_tex_coords.startIn(corner_tex_coords_.take(chunk.corner_room), chunk.corner_room);
      if (normals) chunk.corner_normals.startIn(corner_normals_.take(chunk.corner_room), chunk.corner_room);
      chunk.face_sizes.startIn(face_sizes_.take(chunk.face_room), chunk.face_room);
    }
  }

 private:
  SharedRoom<uint32_t> corner_positions_, corner_tex_coords_, corner_normals_;
  SharedRoom<uint16_t> face_sizes_;
};

// The mesh arrays of the chunked decode, filled before any of them reaches the mesh.
struct MeshArrays {
  Zorvan::Vector<Vec3f> positions;
  Zorvan::Vector<Vec3f> unit_normals;
  Zorvan::Vector<Vec2f> uv_pairs;
  Zorvan::Vector<Vec3f> verts;
  Zorvan::Vector<Vec3f> normals;
  Zorvan::Vector<Mesh::Triangle> triangles;
  Zorvan::Vector<Mesh::Quad> quads;
  std::vector<std::string> used_materials;
  bool with_normals = false;
};

template <class T>
void sizeExactly(Zorvan::Vector<T>& array, uint64_t size) {
  array.reserve(size);
  array.resize(size);
}

// Sizes the positions, normals and tex coords as the chunks' line starts announce them, and gives each chunk
// its slots.
void placeAnnounced(std::vector<Chunk>& chunks, MeshArrays& arrays) {
  uint64_t positions = 0, normals = 0, uvs = 0;
  for (const Chunk& chunk : chunks) {
    positions += chunk.announced.positions;
    normals += chunk.announced.normals;
    uvs += chunk.announced.tex_coords;
  }
  sizeExactly(arrays.positions, positions);
  sizeExactly(arrays.unit_normals, normals);
  sizeExactly(arrays.uv_pairs, uvs);
  positions = normals = uvs = 0;
  for (Chunk& chunk : chunks) {
    chunk.positions.place(arrays.positions.data() + positions, chunk.announced.positions);
    chunk.unit_normals.place(arrays.unit_normals.data() + normals, chunk.announced.normals);
    chunk.uvs.place(arrays.uv_pairs.data() + uvs, chunk.announced.tex_coords);
    positions += chunk.announced.positions;
    normals += chunk.announced.normals;
    uvs += chunk.announced.tex_coords;
  }
}

// Gives every chunk's faces their places and materials, in text order, and sizes the arrays of the faces.
// False when the chunks read other than they announced, when an index may reach past what the text defines
// before it, or when some corners have normals and others not.
bool placeFaces(std::vector<Chunk>& chunks, MeshArrays& arrays) {
  bool any_with_normal = false, any_without_normal = false;
  std::map<std::string, uint32_t, std::less<>> material_indices;
  int64_t current_material = -1;
  auto materialIndex = [&](const std::string& name) {
    const auto found = material_indices.find(name);
    if (found != material_indices.end()) return found->second;
    const uint32_t index = static_cast<uint32_t>(material_indices.size());
    material_indices.emplace(name, index);
    arrays.used_materials.push_back(name);
    return index;
  };
  uint64_t all_uvs = 0;
  for (const Chunk& chunk : chunks) all_uvs += chunk.uvs.read();
  uint64_t positions = 0, normals = 0, uvs = 0, corners = 0, quads = 0, triangle_slots = 0;
  for (Chunk& chunk : chunks) {
    if (!chunk.positions.allAsAnnounced() || !chunk.unit_normals.allAsAnnounced() || !chunk.uvs.allAsAnnounced())
      return false;
    // Faces before the text's first tex coord answer to all of them once the text is read, if it has any.
    const uint64_t uvs_before_own = uvs > 0 ? uvs : all_uvs;
    if (!chunk.position_reach.coveredBy(positions) || !chunk.normal_reach.coveredBy(normals) ||
        !chunk.uv_reach_after_own.coveredBy(uvs) ||
        (uvs_before_own > 0 && !chunk.uv_reach_before_own.coveredBy(uvs_before_own)))
      return false;
    any_with_normal |= chunk.with_normal;
    any_without_normal |= chunk.without_normal;

    // A face before any material takes one named "default", the first of the mesh's materials.
    if (chunk.faceBeforeFirstChange() && current_material < 0) current_material = materialIndex("default");
    chunk.start_material = static_cast<uint32_t>(std::max<int64_t>(current_material, 0));
    chunk.change_materials.clear();
    for (const MaterialChange& change : chunk.changes) {
      current_material = materialIndex(change.name);
      chunk.change_materials.push_back(static_cast<uint32_t>(current_material));
    }

    chunk.corner_base = corners;
    chunk.quad_base = quads;
    chunk.triangle_slot_base = triangle_slots;
    positions += chunk.positions.read();
    normals += chunk.unit_normals.read();
    uvs += chunk.uvs.read();
    corners += chunk.corner_positions.size();
    quads += chunk.num_quads;
    triangle_slots += chunk.num_triangle_slots;
  }
  // Vertex numbers are 32-bit.
  if ((any_with_normal && any_without_normal) || corners > 0xFFFFFFFFu) return false;
  arrays.with_normals = any_with_normal;
  sizeExactly(arrays.verts, corners);
  if (arrays.with_normals) sizeExactly(arrays.normals, corners);
  sizeExactly(arrays.triangles, triangle_slots);
  sizeExactly(arrays.quads, quads);
  return true;
}

// The chunk's faces as the whole-text decode adds them: a mesh vertex per corner, quads, and fans of triangles
// without those of (almost) zero area. The kept triangles lie from the chunk's first slot on.
void buildFaces(Chunk& chunk, MeshArrays& arrays) {
  const Vec3f* positions = arrays.positions.data();
  const Vec3f* unit_normals = arrays.unit_normals.data();
  Mesh::Triangle* triangles = arrays.triangles.data() + chunk.triangle_slot_base;
  Mesh::Quad* quads = arrays.quads.data() + chunk.quad_base;
  uint64_t kept = 0;
  Mesh::Bounds bounds;
  uint32_t material = chunk.start_material;
  size_t next_change = 0;
  uint64_t corner = 0;
  uint32_t tex_coords[ObjStatementReader<Chunk>::maxFaceCorners];
  for (uint64_t face = 0; face < chunk.face_sizes.size(); ++face) {
    while (next_change < chunk.changes.size() && chunk.changes[next_change].first_face <= face)
      material = chunk.change_materials[next_change++];
    const int k = chunk.face_sizes[face];
    ZV_CHECK(k >= 3 && k <= ObjStatementReader<Chunk>::maxFaceCorners, "a face has 3 to 256 corners");
    const uint64_t first_vertex = chunk.corner_base + corner;
    Vec3f* verts = arrays.verts.data() + first_vertex;
    bool lacks_normal = false;
    for (int j = 0; j < k; ++j) {
      const uint64_t c = corner + static_cast<uint64_t>(j);
      // placeFaces found every index within what the stretches before it read.
      ZV_CHECK(chunk.corner_positions[c] < arrays.positions.size(), "a corner's position index is in range");
      verts[j] = positions[chunk.corner_positions[c]];
      bounds.addVertex(verts[j]);
      if (arrays.with_normals) {
        ZV_CHECK(chunk.corner_normals[c] < arrays.unit_normals.size(), "a corner's normal index is in range");
        const Vec3f& unit = unit_normals[chunk.corner_normals[c]];
        lacks_normal |= objHasNoNormal(unit);
        arrays.normals[first_vertex + static_cast<uint64_t>(j)] = unit;
      }
      tex_coords[j] = chunk.keeps_tex_coords ? chunk.corner_tex_coords[c] : 0;
    }
    if (lacks_normal) objFillMissingNormals(verts, arrays.normals.data() + first_vertex, k);
    corner += static_cast<uint64_t>(k);
    const uint32_t b = static_cast<uint32_t>(first_vertex);
    if (k == 4) {
      ZV_CHECK(quads < arrays.quads.data() + chunk.quad_base + chunk.num_quads, "a chunk fills only its own quads");
      Mesh::Quad& quad = *quads++;
      for (uint32_t j = 0; j < 4; ++j) {
        quad.vertex_indices[j] = b + j;
        quad.uv_indices[j] = tex_coords[j];
      }
      quad.material_index = material;
      bounds.addPolygon(material);
      continue;
    }
    for (int i = 1; i <= k - 2; ++i) {
      if (!Mesh::keepsTriangle(verts[0], verts[i], verts[i + 1])) continue;
      ZV_CHECK(kept < chunk.num_triangle_slots, "a chunk fills only its own triangle slots");
      const uint32_t u = static_cast<uint32_t>(i);
      triangles[kept++] =
          Mesh::Triangle{{b, b + u, b + u + 1}, {tex_coords[0], tex_coords[i], tex_coords[i + 1]}, material};
      bounds.addPolygon(material);
    }
  }
  chunk.num_triangles_kept = kept;
  chunk.bounds = bounds;
}

}  // namespace

ObjChunking defaultObjChunking(uint64_t size, const ObjChunkingLimits& limits) {
  ObjChunking chunking;
  if (size < limits.min_threaded_bytes) return chunking;
  chunking.threads = usefulRunnerThreads();
  const uint64_t per_chunk = size / (uint64_t(4) * chunking.threads);
  const uint32_t min_chunk = std::max<uint32_t>(limits.min_chunk_bytes, 1);
  chunking.chunk_bytes = static_cast<uint32_t>(std::clamp<uint64_t>(per_chunk, min_chunk, 0xFFFFFFFFu));
  return chunking;
}

bool decodeObjInChunks(const char* text, uint32_t size, Mesh& mesh, float scale, const ObjChunking& chunking) {
  if (!mesh.verts.empty() || !mesh.normals.empty() || !mesh.uv_pairs.empty() || !mesh.triangles.empty() ||
      !mesh.quads.empty() || !mesh.used_materials.empty() || mesh.num_uv_mappings != 0)
    return false;
  try {
    std::vector<Chunk> chunks =
        cutIntoChunks(text, size, objFirstLineStart(text, size), std::max<uint32_t>(chunking.chunk_bytes, 1));
    ThreadRunner runner(unsigned(std::min<size_t>(std::max(chunking.threads, 1u), chunks.size())));
    MeshArrays arrays;
    // Counting looks at little more than the line ends, so it goes as fast as the memory delivers the text, which
    // a few threads already reach: more would only wait on the memory, at the cost of their CPU time.
    const size_t counters = std::min<size_t>(countingThreads, runner.threads());
    runner.run(counters, [&](size_t first) {
      for (size_t i = first; i < chunks.size(); i += counters) chunks[i].count(text);
    });
    const ChunkRooms rooms(chunks);
    placeAnnounced(chunks, arrays);
    runner.run(chunks.size(), [&](size_t i) {
      Chunk& chunk = chunks[i];
      ObjStatementReader<Chunk>(text, size, scale, chunk).readLines(chunk.begin, chunk.end);
    });
    if (!placeFaces(chunks, arrays)) return false;
    runner.run(chunks.size(), [&](size_t i) { buildFaces(chunks[i], arrays); });

    // The kept triangles of each chunk move down to follow those of the chunks before it.
    uint64_t num_triangles = 0;
    Mesh::Bounds bounds;
    for (const Chunk& chunk : chunks) {
      bounds.add(chunk.bounds);
      if (chunk.triangle_slot_base != num_triangles && chunk.num_triangles_kept > 0)
        std::memmove(static_cast<void*>(arrays.triangles.data() + num_triangles),
                     arrays.triangles.data() + chunk.triangle_slot_base,
                     chunk.num_triangles_kept * sizeof(Mesh::Triangle));
      num_triangles += chunk.num_triangles_kept;
    }
    arrays.triangles.resize(num_triangles);

    // Its array sizes agree by construction (a normal for every vertex or none, one tex coord set).
    Mesh built;
    if (!arrays.uv_pairs.empty()) built.setMaxNumUVMappings(1);
    for (const std::string& name : arrays.used_materials) built.addUsedMaterial(Zorvan::String(name));

    mesh.num_uv_mappings = built.num_uv_mappings;
    mesh.used_materials = std::move(built.used_materials);
    mesh.verts = std::move(arrays.verts);
    mesh.normals = std::move(arrays.normals);
    mesh.uv_pairs = std::move(arrays.uv_pairs);
    mesh.triangles = std::move(arrays.triangles);
    mesh.quads = std::move(arrays.quads);
    mesh.endOfModel(bounds);
    return true;
  } catch (...) {
    // Running out of memory or threads included: the whole-text decode tries on its own.
    return false;
  }
}
