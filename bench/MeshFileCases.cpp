#include "MeshFileCases.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "PlainFileIo.h"
#include "MeasurementTable.h"
#include "sdk/loader/CSModelLoader.h"
#include "sdk/scene/Mesh.h"

namespace {

// A gently waved grid of side x side quads as two triangles each, with normals and one uv set: about a million
// triangles for side 700, a file of some 43 MB.
std::shared_ptr<Zorvan::Mesh> makeGridMesh(uint32_t side) {
  auto mesh = std::make_shared<Zorvan::Mesh>();
  mesh->setMaxNumUVMappings(1);
  mesh->addUsedMaterial(Zorvan::String("default0"));
  const uint32_t row = side + 1;
  mesh->verts.reserve(uint64_t(row) * row);
  mesh->normals.reserve(uint64_t(row) * row);
  mesh->uv_pairs.reserve(uint64_t(row) * row);
  mesh->triangles.reserve(2ull * side * side);
  Zorvan::Vector<Vec2f> uv;
  uv.resize(1);
  for (uint32_t j = 0; j < row; ++j)
    for (uint32_t i = 0; i < row; ++i) {
      const float u = float(i) / float(side);
      const float v = float(j) / float(side);
      const float h = 0.02f * std::sin(u * 31.0f) * std::cos(v * 17.0f);
      mesh->addVertexWithNormal(Vec3f{u, v, h}, Vec3f{-0.6f * std::cos(u * 31.0f), 0.3f, 1.0f});
      uv[0] = Vec2f{u, v};
      mesh->addUVs(uv);
    }
  for (uint32_t j = 0; j < side; ++j)
    for (uint32_t i = 0; i < side; ++i) {
      const uint32_t a = j * row + i;
      const uint32_t first[3] = {a, a + 1, a + row + 1};
      const uint32_t second[3] = {a, a + row + 1, a + row};
      mesh->addTriangle(first, first, 0);
      mesh->addTriangle(second, second, 0);
    }
  mesh->endOfModel();
  return mesh;
}

}  // namespace

void registerMeshFileCases(const std::string& workFolder) {
  const std::string meshPath = workFolder + "/grid.zvmesh";
  const std::string plainPath = workFolder + "/grid.plain";
  // Made when the first case runs, so filtered-out runs cost nothing.
  auto mesh = std::make_shared<std::shared_ptr<Zorvan::Mesh>>();
  // The file's bytes in the large arrays' memory, which the mesh's arrays are written from (PlainFileIo.h).
  auto bytes = std::make_shared<LargeArrayBytes>();
  auto prepare = [=] {
    if (*mesh) return;
    *mesh = makeGridMesh(700);
    Zorvan::Mesh::writeToFile(Zorvan::String(meshPath), **mesh);
    *bytes = LargeArrayBytes::readFile(meshPath);
    for (const char* subject : {"zvmesh write", "zvmesh read", "zvmesh load"})
      for (const std::string& side : {kOurs, kPlain}) measurements().at(subject, side).bytes = bytes->size();
  };
  const int iterations = 10;
  // Each case runs ours and the plain way in turns, so that both meet the machine in the same state.
  auto registerCase = [=](const char* subject, std::function<void()> ours, std::function<void()> plain,
                          std::function<void()> setup) {
    benchmark::RegisterBenchmark((std::string("mesh file/") + subject).c_str(),
                                 [=](benchmark::State& state) {
                                   prepare();
                                   timeSideBySide(state, measurements().at(subject, kOurs), ours,
                                                  measurements().at(subject, kPlain), plain, setup);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(iterations);
  };
  // Into the memory the mesh's arrays are read into.
  auto plainRead = [=] {
    const LargeArrayBytes read = LargeArrayBytes::readFile(meshPath);
    benchmark::DoNotOptimize(read.data());
  };

  registerCase(
      "zvmesh write", [=] { Zorvan::Mesh::writeToFile(Zorvan::String(meshPath), **mesh); },
      [=] { writeBytesReplacing(plainPath, bytes->data(), bytes->size()); },
      [=] {
        std::filesystem::remove(meshPath);
        std::filesystem::remove(plainPath);
      });
  registerCase(
      "zvmesh read",
      [=] {
        Zorvan::Mesh read;
        Zorvan::Mesh::readFromFile(Zorvan::String(meshPath), read);
        benchmark::DoNotOptimize(read.triangles.data());
      },
      plainRead, nullptr);
  registerCase(
      "zvmesh load",
      [=] {
        Zorvan::Mesh loaded;
        CSModelLoader loader;
        loader.loadModel(meshPath, loaded, 1.0f);
        benchmark::DoNotOptimize(loaded.triangles.data());
      },
      plainRead, nullptr);
}
