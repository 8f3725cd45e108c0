/*
 * Looks up elements and properties in a PLY header that has been read, and sizes a mesh's arrays
 * from what it finds. The vertex room comes from the announced count, while the triangle room is
 * also capped by the size of the body; reservePlyMesh applies both. addPlyFaceFan is the step for
 * a decoded face, turning its corners into triangles of the same mesh.
 */
#include "sdk/loader/PlyFaces.h"

#include <algorithm>

#include "sdk/loader/ply/PlyReader.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"

p_ply_element findPlyElement(p_ply ply, const std::string& name) {
  for (p_ply_element element = ply_get_next_element(ply, nullptr); element;
       element = ply_get_next_element(ply, element)) {
    const char* element_name = nullptr;
    ply_get_element_info(element, &element_name, nullptr);
    if (name == element_name) return element;
  }
  return nullptr;
}

p_ply_property findPlyProperty(p_ply_element element, const std::string& name) {
  for (p_ply_property property = ply_get_next_property(element, nullptr); property;
       property = ply_get_next_property(element, property)) {
    const char* property_name = nullptr;
    ply_get_property_info(property, &property_name, nullptr, nullptr, nullptr);
    if (name == property_name) return property;
  }
  return nullptr;
}

namespace {

p_ply_property findFaceIndices(p_ply_element faces) {
  for (const char* name : plyFaceIndexNames)
    if (p_ply_property property = findPlyProperty(faces, name)) return property;
  return nullptr;
}

}  // namespace

uint64_t plyTriangleRoom(p_ply ply) {
  p_ply_element faces = findPlyElement(ply, "face");
  long num_faces = 0;
  // Without a face element this call writes nothing, so num_faces stays 0.
  ply_get_element_info(faces, nullptr, &num_faces);
  p_ply_property indices = faces ? findFaceIndices(faces) : nullptr;
  e_ply_type type = PLY_UINT8, length_type = PLY_UINT8, value_type = PLY_UINT8;
  if (!indices || !ply_get_property_info(indices, nullptr, &type, &length_type, &value_type) || type != PLY_LIST)
    return 0;
  // A triangle's list is its length and three entries: that many bytes in binary, at least "3 0 1 2" in ascii.
  const size_t triangle_bytes = std::min<size_t>(ply_get_type_size(length_type) + 3 * ply_get_type_size(value_type), 7);
  // The divisor lies between 4 and 7. With a uchar length and int entries, 1 + 12 = 13 is cut to
  // 7, so a 700-byte body gives room for at most 100 triangles.
  const uint64_t fitting = ply_get_body_size(ply) / triangle_bytes;
  return std::min<uint64_t>(static_cast<uint64_t>(num_faces), fitting);
}

uint64_t plyVertexRoom(p_ply ply) {
  long num_vertices = 0;
  ply_get_element_info(findPlyElement(ply, "vertex"), nullptr, &num_vertices);
  // One slot more: the binary bulk path loads a position as four floats, the last one too.
  return static_cast<uint64_t>(num_vertices) + 1;
}

void reservePlyMesh(p_ply ply, Zorvan::Mesh& mesh) {
  mesh.verts.reserve(plyVertexRoom(ply));
  mesh.triangles.reserve(plyTriangleRoom(ply));
}

void addPlyFaceFan(Zorvan::Mesh& mesh, const uint32_t* corners, size_t count, long row) {
  const uint32_t uvs[3] = {0, 0, 0};
  try {
    // Testing i + 1 < count, not i < count - 1, keeps a count of 0 from wrapping around. Corners
    // 4, 5, 6, 7 give (4, 5, 6) and (4, 6, 7).
    for (size_t i = 1; i + 1 < count; ++i) {
      const uint32_t triangle[3] = {corners[0], corners[i], corners[i + 1]};
      mesh.addTriangle(triangle, uvs, 0);
    }
  } catch (const Zorvan::ZorvanException& e) {
    // Triangles of this face added before the refused one stay in the mesh.
    throw Zorvan::ZorvanException(Zorvan::String(ply_at_row(e.what().toStdString(), "face", row)));
  }
}
