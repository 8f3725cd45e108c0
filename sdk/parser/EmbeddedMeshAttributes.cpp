/*
 * Decodes uv attribute names and adds vertices and uvs to a mesh, refusing infinite or
 * not-a-number values before the mesh is changed.
 */
#include "sdk/parser/EmbeddedMeshAttributes.h"

#include <cmath>
#include <cstring>
#include <string>

#include "sdk/scene/ZorvanException.h"

namespace EmbeddedMeshAttributes {

namespace {

[[noreturn]] void outOfRange(const char* what, uint64_t index) {
  throw Zorvan::ZorvanException(
      Zorvan::String(("Number out of range in " + std::string(what) + " " + std::to_string(index) + ".").c_str()));
}

}  // namespace

// The tests run left to right, so no character past the terminator is read. "uv2" gives 2, while
// "uv4" and "uv10" give -1.
int uvSetOf(const char* name) {
  if (std::strncmp(name, "uv", 2) == 0 && name[2] >= '0' && name[2] <= '3' && name[3] == '\0') return name[2] - '0';
  return -1;
}

// Gaps count as sets: an element with only uv2 gives 3.
unsigned countUVSets(const TiXmlElement& element) {
  unsigned count = 0;
  for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const int set = uvSetOf(attribute->Name());
    if (set >= 0 && static_cast<unsigned>(set) + 1 > count) count = static_cast<unsigned>(set) + 1;
  }
  return count;
}

void addScaledVertex(Zorvan::Mesh& mesh, const float pos[3], const float* normal, float scale) {
  const Vec3f scaled{pos[0] * scale, pos[1] * scale, pos[2] * scale};
  // Testing after the multiplication also catches overflow, as when 1e38 is scaled by 10. The
  // current vertex count is the index the new vertex would get.
  if (!std::isfinite(scaled.x) || !std::isfinite(scaled.y) || !std::isfinite(scaled.z))
    outOfRange("vertex", mesh.verts.size());
  if (normal)
    mesh.addVertexWithNormal(scaled, Vec3f{normal[0], normal[1], normal[2]});
  else
    mesh.addVertex(scaled);
}

void addUVs(Zorvan::Mesh& mesh, const Zorvan::Vector<Vec2f>& uvs) {
  for (uint32_t m = 0; m < mesh.num_uv_mappings && m < uvs.size(); ++m)
    if (!std::isfinite(uvs[m].x) || !std::isfinite(uvs[m].y)) outOfRange("uv pair", mesh.uv_pairs.size() + m);
  mesh.addUVs(uvs);
}

}  // namespace EmbeddedMeshAttributes
