#include "sdk/loader/PlyBinaryBulkPath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/PlyFaces.h"
#include "sdk/scene/Mesh.h"
#include "utils/StringUtils.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the bulk path reads little-endian values in place");

template <class T>
double load(const unsigned char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return static_cast<double>(value);
}

// A value as the reader hands it to a callback: widened to double.
double valueAt(const unsigned char* p, e_ply_type type) {
  switch (type) {
    case PLY_INT8:
      return load<int8_t>(p);
    case PLY_UINT8:
      return load<uint8_t>(p);
    case PLY_INT16:
      return load<int16_t>(p);
    case PLY_UINT16:
      return load<uint16_t>(p);
    case PLY_INT32:
      return load<int32_t>(p);
    case PLY_UINT32:
      return load<uint32_t>(p);
    case PLY_FLOAT32:
      return load<float>(p);
    default:
      return load<double>(p);
  }
}

struct Layout {
  long num_vertices = 0;
  size_t vertex_bytes = 0;
  size_t offsets[3] = {0, 0, 0};
  e_ply_type types[3] = {PLY_FLOAT32, PLY_FLOAT32, PLY_FLOAT32};
  long num_faces = 0;
  e_ply_type length_type = PLY_UINT8;
  e_ply_type index_type = PLY_INT32;
};

bool isNamed(const char* name, const char* expected) { return name && std::strcmp(name, expected) == 0; }

bool readLayout(p_ply ply, Layout& layout) {
  p_ply_element vertex = ply_get_next_element(ply, nullptr);
  p_ply_element face = vertex ? ply_get_next_element(ply, vertex) : nullptr;
  if (!face || ply_get_next_element(ply, face)) return false;
  const char* name = nullptr;
  ply_get_element_info(vertex, &name, &layout.num_vertices);
  if (!isNamed(name, "vertex")) return false;
  ply_get_element_info(face, &name, &layout.num_faces);
  if (!isNamed(name, "face")) return false;

  bool found[3] = {false, false, false};
  for (p_ply_property property = ply_get_next_property(vertex, nullptr); property;
       property = ply_get_next_property(vertex, property)) {
    e_ply_type type = PLY_LIST;
    ply_get_property_info(property, &name, &type, nullptr, nullptr);
    if (type == PLY_LIST) return false;
    // The first property of each name is the one the callbacks would get.
    for (int c = 0; c < 3; ++c)
      if (!found[c] && isNamed(name, c == 0 ? "x" : c == 1 ? "y" : "z")) {
        found[c] = true;
        layout.offsets[c] = layout.vertex_bytes;
        layout.types[c] = type;
      }
    layout.vertex_bytes += ply_get_type_size(type);
  }
  if (!found[0] || !found[1] || !found[2]) return false;

  p_ply_property indices = ply_get_next_property(face, nullptr);
  if (!indices || ply_get_next_property(face, indices)) return false;
  e_ply_type type = PLY_UINT8;
  ply_get_property_info(indices, &name, &type, &layout.length_type, &layout.index_type);
  bool indexName = false;
  for (const char* expected : plyFaceIndexNames) indexName |= isNamed(name, expected);
  if (!indexName || type != PLY_LIST) return false;
  if (layout.length_type != PLY_UINT8 && layout.length_type != PLY_INT8) return false;
  return layout.index_type == PLY_INT32 || layout.index_type == PLY_UINT32;
}

// What the callback path reports for a body it cannot read to the end, at the row where it stops.
[[noreturn]] void bodyFailed(const std::string& message, const char* element, long row) {
  throw ModelFormatDecoderExcep("read of body failed. " + ply_at_row(message, element, row));
}

void readVertices(const Layout& layout, const unsigned char*& p, const unsigned char* end, Zorvan::Mesh& mesh,
                  float scale, Zorvan::Mesh::Bounds& bounds) {
  // The rows that fit are read before the body's end is reported, as the callback path reads them.
  const uint64_t fitting = static_cast<uint64_t>(end - p) / layout.vertex_bytes;
  const long rows = static_cast<long>(std::min<uint64_t>(static_cast<uint64_t>(layout.num_vertices), fitting));
  // Floats, by far the most common, are taken as they are: widening them to double and back changes nothing.
  const bool floats =
      layout.types[0] == PLY_FLOAT32 && layout.types[1] == PLY_FLOAT32 && layout.types[2] == PLY_FLOAT32;
  for (long v = 0; v < rows; ++v, p += layout.vertex_bytes) {
    float c[3];
    if (floats)
      for (int k = 0; k < 3; ++k) std::memcpy(&c[k], p + layout.offsets[k], 4);
    else
      for (int k = 0; k < 3; ++k) c[k] = static_cast<float>(valueAt(p + layout.offsets[k], layout.types[k]));
    const Vec3f position{scale * c[0], scale * c[1], scale * c[2]};
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
      throw ModelFormatDecoderExcep("number out of range in vertex " + StringUtils::int64ToString(v) + ".");
    mesh.addVertex(position);
    bounds.addVertex(position);
  }
  if (rows < layout.num_vertices) bodyFailed(ply_truncated_body_message(), "vertex", rows);
}

// A face's corners as the callback path reads them: widened to double, refused when negative.
template <class Index>
uint32_t cornerAt(const unsigned char* p, long face) {
  Index value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::is_signed_v<Index>)
    if (value < 0)
      throw ModelFormatDecoderExcep("invalid vertex index " + StringUtils::doubleToString(static_cast<double>(value)) +
                                    " in face " + StringUtils::int64ToString(face) + ".");
  return static_cast<uint32_t>(value);
}

// The faces' fans. A triangle the mesh takes as it is goes straight into its array; one it would refuse goes
// through addTriangle, which refuses it with its own message.
template <class Index>
void readFacesOf(const Layout& layout, const unsigned char*& p, const unsigned char* end, Zorvan::Mesh& mesh) {
  std::vector<uint32_t> corners(256);
  const bool checks_uvs = mesh.num_uv_mappings != 0;
  for (long f = 0; f < layout.num_faces; ++f) {
    // Most faces are triangles whose corners are all in range: they take the short way. Any other face, and one
    // the mesh would refuse, goes the long way below, which reports what is wrong.
    if (!checks_uvs && end - p >= 13 && p[0] == 3) {
      Index corner[3];
      std::memcpy(corner, p + 1, sizeof corner);
      const uint64_t num_verts = mesh.verts.size();
      // A negative index widens to a number beyond every vertex.
      if (static_cast<uint64_t>(corner[0]) < num_verts && static_cast<uint64_t>(corner[1]) < num_verts &&
          static_cast<uint64_t>(corner[2]) < num_verts) {
        p += 13;
        const uint32_t a = static_cast<uint32_t>(corner[0]), b = static_cast<uint32_t>(corner[1]),
                       c = static_cast<uint32_t>(corner[2]);
        if (Zorvan::Mesh::keepsTriangle(mesh.verts[a], mesh.verts[b], mesh.verts[c]))
          mesh.triangles.push_back(Zorvan::Mesh::Triangle{{a, b, c}, {0, 0, 0}, 0});
        continue;
      }
    }
    if (p == end) bodyFailed(ply_truncated_body_message(), "face", f);
    const double length = valueAt(p, layout.length_type);
    ++p;
    if (length < 0) bodyFailed(ply_negative_list_length_message(), "face", f);
    const size_t count = static_cast<size_t>(length);
    if (count > static_cast<size_t>(end - p) / 4) bodyFailed(ply_long_list_message(), "face", f);
    for (size_t i = 0; i < count; ++i, p += 4) corners[i] = cornerAt<Index>(p, f);
    const uint64_t num_verts = mesh.verts.size();
    for (size_t i = 1; i + 1 < count; ++i) {
      const uint32_t triangle[3] = {corners[0], corners[i], corners[i + 1]};
      if (checks_uvs || triangle[0] >= num_verts || triangle[1] >= num_verts || triangle[2] >= num_verts) {
        // The mesh refuses it, with its own message and the face's row.
        addPlyFaceFan(mesh, triangle, 3, f);
        continue;
      }
      if (!Zorvan::Mesh::keepsTriangle(mesh.verts[triangle[0]], mesh.verts[triangle[1]], mesh.verts[triangle[2]]))
        continue;
      mesh.triangles.push_back(Zorvan::Mesh::Triangle{{triangle[0], triangle[1], triangle[2]}, {0, 0, 0}, 0});
    }
  }
}

void readFaces(const Layout& layout, const unsigned char*& p, const unsigned char* end, Zorvan::Mesh& mesh) {
  if (layout.index_type == PLY_INT32)
    readFacesOf<int32_t>(layout, p, end, mesh);
  else
    readFacesOf<uint32_t>(layout, p, end, mesh);
}

}  // namespace

bool decodeCommonBinaryLayout(p_ply ply, Zorvan::Mesh& mesh, float scale) {
  const unsigned char* body = nullptr;
  size_t size = 0;
  e_ply_storage_mode mode = PLY_ASCII;
  if (!ply_get_body(ply, &body, &size, &mode) || mode != PLY_LITTLE_ENDIAN) return false;
  Layout layout;
  if (!readLayout(ply, layout)) return false;
  const unsigned char* p = body;
  const unsigned char* end = body + size;
  // Every face takes material 0, the bounds' own.
  Zorvan::Mesh::Bounds bounds;
  readVertices(layout, p, end, mesh, scale, bounds);
  readFaces(layout, p, end, mesh);
  mesh.endOfModel(bounds);
  return true;
}
