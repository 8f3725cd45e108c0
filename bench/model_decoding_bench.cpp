// Decodes the same generated models with our OBJ and PLY decoders, with tinyobjloader and with Assimp, side by
// side, next to a plain read of the file's bytes (the floor any decoder stands on). Prints the time ratios and
// each reader's peak memory after Google Benchmark's own report.
//   model_decoding_bench [--models=<folder>] [benchmark options]
// The models (about 1 and 5 million triangles, with and without normals and uvs) are written once to the
// folder, by default "models" beside the program.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GeneratedModels.h"
#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "sdk/loader/CSModelLoader.h"
#include "sdk/loader/FormatDecoderObj.h"
#include "sdk/scene/Mesh.h"
#include "utils/MemMappedFile.h"

namespace {

// Each decode returns the number of triangles it read (checked) and frees everything before returning, so the
// peak is the decode's own working set.
using Decode = std::function<uint64_t(const std::string& path)>;

uint64_t readBytes(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  const off_t size = ::lseek(file, 0, SEEK_END);
  ::lseek(file, 0, SEEK_SET);
  std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(size)]);
  off_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(file, bytes.get() + done, static_cast<size_t>(size - done));
    if (got <= 0) break;
    done += got;
  }
  ::close(file);
  benchmark::DoNotOptimize(bytes.get());
  return done == size ? 1 : 0;
}

uint64_t decodeOurs(const std::string& path) {
  CSModelLoader loader;
  Zorvan::Mesh mesh;
  loader.loadModel(path, mesh, 1.0f);
  return mesh.triangles.size() + 2 * mesh.quads.size();
}

// Our OBJ decoder on the calling thread alone, over the file mapped as the loader maps it.
uint64_t decodeOursOnOneThread(const std::string& path) {
  MemMappedFile file(path);
  if (file.fileData())
    madvise(const_cast<void*>(file.fileData()), static_cast<size_t>(file.fileSize()), MADV_POPULATE_READ);
  Zorvan::Mesh mesh;
  FormatDecoderObj::decodeBufferOnOneThread(static_cast<const char*>(file.fileData()), file.fileSize(), mesh, 1.0f);
  return mesh.triangles.size() + 2 * mesh.quads.size();
}

uint64_t decodeTinyObj(const std::string& path) {
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr, true, false)) return 0;
  uint64_t triangles = 0;
  for (const tinyobj::shape_t& shape : shapes) triangles += shape.mesh.num_face_vertices.size();
  return triangles;
}

uint64_t decodeAssimp(const std::string& path) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path, 0);
  if (!scene) return 0;
  uint64_t triangles = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) triangles += scene->mMeshes[i]->mNumFaces;
  return triangles;
}

// The mesh builders alone: the same mesh our decoder builds from the file, built again from a decoded copy
// held in memory. Whatever our decoders spend beyond this is reading the file.
Decode meshBuildersOnly(const std::string& path) {
  auto reference = std::make_shared<Zorvan::Mesh>();
  CSModelLoader loader;
  loader.loadModel(path, *reference, 1.0f);
  return [reference](const std::string&) -> uint64_t {
    const Zorvan::Mesh& from = *reference;
    Zorvan::Mesh mesh;
    mesh.setMaxNumUVMappings(from.num_uv_mappings);
    for (const Zorvan::String& name : from.used_materials) mesh.addUsedMaterial(name);
    mesh.verts.reserve(from.verts.size());
    if (!from.normals.empty()) mesh.normals.reserve(from.normals.size());
    mesh.uv_pairs.reserve(from.uv_pairs.size());
    mesh.triangles.reserve(from.triangles.size());
    for (uint64_t i = 0; i < from.verts.size(); ++i) {
      if (from.normals.empty())
        mesh.addVertex(from.verts[i]);
      else
        mesh.addVertexWithNormal(from.verts[i], from.normals[i]);
    }
    Zorvan::Vector<Vec2f> uv;
    uv.resize(1);
    for (const Vec2f& pair : from.uv_pairs) {
      uv[0] = pair;
      mesh.addUVs(uv);
    }
    for (const Zorvan::Mesh::Triangle& t : from.triangles)
      mesh.addTriangle(t.vertex_indices, t.uv_indices, t.material_index);
    mesh.endOfModel();
    return mesh.triangles.size();
  };
}

// The subject of each row is the format and the model ("PLY 5M+n+uv"), the side the reader.
void runDecode(benchmark::State& state, const std::string& row, const std::string& reader, const std::string& path,
               const Decode& given_decode, uint64_t expected_triangles) {
  // The builders-only reader prepares its copy here, outside the measured decodes.
  const Decode decode = given_decode ? given_decode : meshBuildersOnly(path);
  Measurement& measurement = measurements().at(row, reader);
  measurement.bytes = std::filesystem::file_size(path);
  timeIterations(state, measurement, nullptr, [&] {
    const uint64_t triangles = decode(path);
    if (triangles != expected_triangles)
      state.SkipWithError(
          ("read " + std::to_string(triangles) + " triangles, expected " + std::to_string(expected_triangles)).c_str());
    return -1.0;
  });
}

void registerReader(const GeneratedModel& model, const std::string& format, const std::string& path,
                    const std::string& reader, Decode decode, uint64_t expected) {
  const std::string row = format + " " + model.name;
  const int iterations = model.num_triangles > 2000000 ? 2 : 5;
  benchmark::RegisterBenchmark((row + "/" + reader).c_str(),
                               [row, reader, path, decode, expected](benchmark::State& state) {
                                 runDecode(state, row, reader, path, decode, expected);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(iterations);
}

void registerModel(const GeneratedModel& model) {
  registerReader(model, "OBJ", model.obj_path, "read bytes", readBytes, 1);
  registerReader(model, "OBJ", model.obj_path, "ours", decodeOurs, model.num_triangles);
  registerReader(model, "OBJ", model.obj_path, "ours, one thread", decodeOursOnOneThread, model.num_triangles);
  registerReader(model, "OBJ", model.obj_path, "mesh builders", nullptr, model.num_triangles);
  registerReader(model, "OBJ", model.obj_path, "tinyobjloader", decodeTinyObj, model.num_triangles);
  registerReader(model, "OBJ", model.obj_path, "assimp", decodeAssimp, model.num_triangles);
  registerReader(model, "PLY", model.ply_path, "read bytes", readBytes, 1);
  registerReader(model, "PLY", model.ply_path, "ours", decodeOurs, model.num_triangles);
  registerReader(model, "PLY", model.ply_path, "mesh builders", nullptr, model.num_triangles);
  registerReader(model, "PLY", model.ply_path, "assimp", decodeAssimp, model.num_triangles);
}

void printSummary(const std::map<std::string, uint64_t>& file_sizes) {
  std::printf(
      "\nSide by side: time per decode, xN = that time over ours, then the peak of extra resident memory.\n"
      "\"mesh builders\" builds our decoders' mesh from memory, without any file: the part of ours that\n"
      "no reading can save. \"ours / read\" is our time over a plain read of the file's bytes. Large OBJ\n"
      "files are decoded on several threads; \"one thread\" is our OBJ decoder on the calling thread alone.\n");
  std::printf("%-18s %8s  %-16s %-16s %-24s %-24s %-24s %-24s %s\n", "model", "file MB", "read bytes", "ours",
              "one thread", "mesh builders", "tinyobjloader", "assimp", "ours / read");
  const MeasurementTable& table = measurements();
  for (const std::string& row : table.subjects()) {
    auto cell = [&table, &row](const char* reader, const Measurement* ours) -> std::string {
      const Measurement* found = table.find(row, reader);
      if (!found || found->seconds == 0.0) return "-";
      char text[96];
      const Measurement& m = *found;
      if (ours && ours->seconds > 0.0)
        std::snprintf(text, sizeof text, "%.0f ms x%.2f %.0f MB", m.seconds * 1e3, m.seconds / ours->seconds,
                      static_cast<double>(m.peak_bytes) / 1e6);
      else
        std::snprintf(text, sizeof text, "%.0f ms %.0f MB", m.seconds * 1e3, static_cast<double>(m.peak_bytes) / 1e6);
      return text;
    };
    const Measurement* ours_measurement = table.find(row, kOurs);
    const double read_seconds = table.seconds(row, "read bytes");
    char floor_ratio[32] = "-";
    if (ours_measurement && ours_measurement->seconds > 0.0 && read_seconds > 0.0)
      std::snprintf(floor_ratio, sizeof floor_ratio, "%.2f", ours_measurement->seconds / read_seconds);
    if (ours_measurement && ours_measurement->seconds > 0.0) {
      const double ours = ours_measurement->seconds;
      if (row.rfind("OBJ", 0) == 0 && table.seconds(row, "ours, one thread") > 0.0) {
        recordRatio("model_decoding_bench", row + " tinyobjloader/ours", table.seconds(row, "tinyobjloader") / ours,
                    ">= 4");
        const double one_thread = table.seconds(row, "ours, one thread");
        recordRatio("model_decoding_bench", row + " ours/one thread", ours / one_thread,
                    "< 0.5 on the 5M models (threads over the decode on one thread)");
        recordRatio("model_decoding_bench", row + " tinyobjloader/one thread",
                    table.seconds(row, "tinyobjloader") / one_thread, "both on one thread");
      }
      recordRatio("model_decoding_bench", row + " ours/read", ours / read_seconds,
                  row.rfind("PLY", 0) == 0 ? "<= 1.5" : "decode over a plain read");
    }
    const auto size = file_sizes.find(row);
    std::printf("%-18s %8.1f  %-16s %-16s %-24s %-24s %-24s %-24s %s\n", row.c_str(),
                size == file_sizes.end() ? 0.0 : static_cast<double>(size->second) / 1e6,
                cell("read bytes", nullptr).c_str(), cell("ours", nullptr).c_str(),
                cell("ours, one thread", ours_measurement).c_str(), cell("mesh builders", ours_measurement).c_str(),
                cell("tinyobjloader", ours_measurement).c_str(), cell("assimp", ours_measurement).c_str(), floor_ratio);
  }
}

std::string defaultModelsFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("models") : (program.parent_path() / "models").string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = defaultModelsFolder();
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--models=", 0) == 0)
      folder = argument.substr(9);
    else
      arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());

  std::map<std::string, uint64_t> file_sizes;
  for (uint64_t triangles : {1000000ull, 5000000ull})
    for (bool full : {false, true}) {
      const GeneratedModel model = generateModel(folder, triangles, full);
      file_sizes["OBJ " + model.name] = std::filesystem::file_size(model.obj_path);
      file_sizes["PLY " + model.name] = std::filesystem::file_size(model.ply_path);
      registerModel(model);
    }

  benchmark::RunSpecifiedBenchmarks();
  printSummary(file_sizes);
  benchmark::Shutdown();
  return 0;
}
