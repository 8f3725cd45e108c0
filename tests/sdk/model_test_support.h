// Helpers of the model decoder tests: a readable text of a mesh's polygons to compare against, its materials, its
// area, and a digest of everything a decode gives.
#pragma once

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "sdk/scene/Mesh.h"
#include "utils/text/StringUtils.h"

namespace model_test {

// OBJ lines of four positions: the unit square's corners.
inline const std::string squareObj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

inline std::string text(const Vec3f& v) {
  return "(" + StringUtils::floatToString(v.x) + " " + StringUtils::floatToString(v.y) + " " +
         StringUtils::floatToString(v.z) + ")";
}

// Triangles and quads as "t<v0 v1 v2>/<uv0 uv1 uv2>@material", vertex positions substituted for the indices.
inline std::string polygons(const Zorvan::Mesh& mesh) {
  std::string out;
  for (const Zorvan::Mesh::Triangle& t : mesh.triangles) {
    out += "t";
    for (uint32_t v : t.vertex_indices) out += text(mesh.verts[v]);
    out += "/";
    for (uint32_t uv : t.uv_indices) out += StringUtils::uInt32ToString(uv) + " ";
    out += "@" + StringUtils::uInt32ToString(t.material_index) + "\n";
  }
  for (const Zorvan::Mesh::Quad& q : mesh.quads) {
    out += "q";
    for (uint32_t v : q.vertex_indices) out += text(mesh.verts[v]);
    out += "/";
    for (uint32_t uv : q.uv_indices) out += StringUtils::uInt32ToString(uv) + " ";
    out += "@" + StringUtils::uInt32ToString(q.material_index) + "\n";
  }
  return out;
}

inline std::string materials(const Zorvan::Mesh& mesh) {
  std::string out;
  for (const Zorvan::String& name : mesh.used_materials) out += "[" + name.toStdString() + "]";
  return out;
}

// The area the triangles and quads cover (a quad as its two triangles 0 1 2 and 0 2 3).
inline double area(const Zorvan::Mesh& mesh) {
  auto triangleArea = [&mesh](uint32_t a, uint32_t b, uint32_t c) {
    const Vec3f& p = mesh.verts[a];
    const Vec3f& q = mesh.verts[b];
    const Vec3f& r = mesh.verts[c];
    const double ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z;
    const double vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
  };
  double sum = 0.0;
  for (const Zorvan::Mesh::Triangle& t : mesh.triangles)
    sum += triangleArea(t.vertex_indices[0], t.vertex_indices[1], t.vertex_indices[2]);
  for (const Zorvan::Mesh::Quad& q : mesh.quads)
    sum += triangleArea(q.vertex_indices[0], q.vertex_indices[1], q.vertex_indices[2]) +
           triangleArea(q.vertex_indices[0], q.vertex_indices[2], q.vertex_indices[3]);
  return sum;
}

// The sizes of the mesh's arrays, its materials, the checksum of its content (which names its file) and its
// bounds, bit for bit: two decodes that give the same digest give the same mesh.
inline std::string digest(const Zorvan::Mesh& mesh) {
  uint64_t bytes = 0;
  const uint32_t crc = mesh.computeChecksum(bytes);
  auto bits = [](float value) {
    char hex[12];
    std::snprintf(hex, sizeof hex, "%08x", std::bit_cast<uint32_t>(value));
    return std::string(hex);
  };
  char checksum[12];
  std::snprintf(checksum, sizeof checksum, "%08x", crc);
  return "verts " + std::to_string(mesh.verts.size()) + " normals " + std::to_string(mesh.normals.size()) + " uvs " +
         std::to_string(mesh.uv_pairs.size()) + "/" + std::to_string(mesh.num_uv_mappings) + " triangles " +
         std::to_string(mesh.triangles.size()) + " quads " + std::to_string(mesh.quads.size()) + " " + materials(mesh) +
         " crc " + checksum + "/" + std::to_string(bytes) + " box " + bits(mesh.aabb.min.x) + " " +
         bits(mesh.aabb.min.y) + " " + bits(mesh.aabb.min.z) + " " + bits(mesh.aabb.max.x) + " " +
         bits(mesh.aabb.max.y) + " " + bits(mesh.aabb.max.z) + " radius " + bits(mesh.bounding_radius) +
         " referenced " + std::to_string(mesh.num_materials_referenced);
}

}  // namespace model_test
