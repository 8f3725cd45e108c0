#include "sdk/parser/EmbeddedMeshAttributes.h"

#include <cstring>

namespace EmbeddedMeshAttributes {

int uvSetOf(const char* name) {
  if (std::strncmp(name, "uv", 2) == 0 && name[2] >= '0' && name[2] <= '3' && name[3] == '\0') return name[2] - '0';
  return -1;
}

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
  if (normal)
    mesh.addVertexWithNormal(scaled, Vec3f{normal[0], normal[1], normal[2]});
  else
    mesh.addVertex(scaled);
}

}  // namespace EmbeddedMeshAttributes
