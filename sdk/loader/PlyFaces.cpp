#include "sdk/loader/PlyFaces.h"

#include "sdk/loader/ply/PlyReader.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"

void addPlyFaceFan(Zorvan::Mesh& mesh, const uint32_t* corners, size_t count, long row) {
  const uint32_t uvs[3] = {0, 0, 0};
  try {
    for (size_t i = 1; i + 1 < count; ++i) {
      const uint32_t triangle[3] = {corners[0], corners[i], corners[i + 1]};
      mesh.addTriangle(triangle, uvs, 0);
    }
  } catch (const Zorvan::ZorvanException& e) {
    throw Zorvan::ZorvanException(Zorvan::String(ply_at_row(e.what().toStdString(), "face", row)));
  }
}
