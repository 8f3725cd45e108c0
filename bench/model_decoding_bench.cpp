// Decodes the same generated models with our OBJ and PLY decoders, with tinyobjloader and with Assimp, next to a
// plain read of the file's bytes into the memory our decoders read it into (the floor any decoder stands on). Every reader of a model runs once per round,
// in an order that turns from round to round, so that all of them see the same machine; the table after Google
// Benchmark's own report gives each reader's wall time, the CPU time of all the process's threads, the part of it
// the system spent (mostly page faults on fresh arrays), the page faults and the peak memory. Each run is a
// process of its own, forked for it, that touches and frees the same memory first (FreshProcessRun.h): every
// reader starts as a process's first decode does, on memory in the same state, so the peers, which take fresh
// memory each time, are met on the same terms, and the order of the readers in a round changes nothing. The
// plain read's spread over the rounds is printed with the ratios; a ratio over a floor that spread more than 20%
// says so instead. Our PLY decode and the plain read also run as a process's second read of the model, on the
// arrays its first (untimed) freed and kept for reuse, as when a host loads a model again.
//   model_decoding_bench [--models=<folder>] [--rounds=N] [benchmark options]
// The models (about 1 and 5 million triangles, with and without normals and uvs) are written once to the
// folder, by default "models" beside the program.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FreshProcessRun.h"
#include "GeneratedModels.h"
#include "MeasurementTable.h"
#include "PlainFileIo.h"
#include "RatioSummary.h"
#include "sdk/loader/CSModelLoader.h"
#include "sdk/loader/FormatDecoderObj.h"
#include "sdk/scene/Mesh.h"
#include "utils/files/FileContents.h"
#include "utils/memory/LargeArrayMemory.h"

namespace {

// Each decode returns the number of triangles it read (checked) and frees everything before returning, so the
// peak is the decode's own working set.
using Decode = std::function<uint64_t(const std::string& path)>;

// The file read into the memory our decoders read it into (PlainFileIo.h).
uint64_t readBytes(const std::string& path) {
  const LargeArrayBytes bytes = LargeArrayBytes::readFile(path);
  benchmark::DoNotOptimize(bytes.data());
  return 1;
}

uint64_t decodeOurs(const std::string& path) {
  CSModelLoader loader;
  Zorvan::Mesh mesh;
  loader.loadModel(path, mesh, 1.0f);
  return mesh.triangles.size() + 2 * mesh.quads.size();
}

// Our OBJ decoder on the calling thread alone, over the file read as the loader reads it.
uint64_t decodeOursOnOneThread(const std::string& path) {
  const FileContents file(path);
  Zorvan::Mesh mesh;
  FormatDecoderObj::decodeBufferOnOneThread(file.data(), file.size(), mesh, 1.0f);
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

// Reader names, as the table's columns show them.
const char* const kRead = "read bytes";
const char* const kReadLater = "read bytes, later";
const char* const kOursLater = "ours, later";
const char* const kOneThread = "ours, one thread";
const char* const kBuilders = "mesh builders";
const char* const kTinyObj = "tinyobjloader";
const char* const kAssimp = "assimp";

struct Reader {
  std::string name;
  Decode decode;  // null: the mesh builders, prepared when the benchmark starts
  // A later read in the same process: the run's process reads the model once, untimed, before the measured read,
  // so that the large arrays it freed are kept and at hand, as they are for a host that loads a model again.
  bool later = false;
};

// What one reader used over all its runs; the means per run are taken when the table is printed.
struct Usage {
  int runs = 0;
  double wall = 0.0;
  double cpu = 0.0;     // user and system time of every thread of the process
  double system = 0.0;  // the system's part of it
  double faults = 0.0;  // minor and major page faults
  uint64_t peak_bytes = 0;
  std::vector<double> walls, cpus;  // each run's
  double perRun(double total) const { return runs > 0 ? total / runs : 0.0; }
};

std::map<std::string, std::map<std::string, Usage>>& usages() {
  static std::map<std::string, std::map<std::string, Usage>> table;
  return table;
}

// More than any reader holds at its peak, touched and freed before every run: every reader starts with it at
// hand.
constexpr size_t kFreedBeforeRun = size_t(1536) << 20;

// One run of one reader in a process of its own, counted in its usage. Returns the run's wall time.
double runOnce(const Reader& reader, const std::string& path, uint64_t expected, Usage& usage,
               benchmark::State& state) {
  // The child starts without the large-array blocks this process kept from its own decodes (the mesh builders'
  // reference): it would share their pages with this process and copy each one it writes, which a process's first
  // decode never does.
  // A later read takes the arrays its first freed, and no fresh memory: touching more first would only make the
  // system take back the pages of those arrays (given back lazily) while it makes room.
  const ProcessRun run = runInFreshProcess(
      reader.later ? 0 : kFreedBeforeRun, [&] { return reader.decode(path); },
      [&] {
        LargeArrayMemory::releaseKept();
        if (reader.later) reader.decode(path);
      });
  if (!run.ok || run.result != expected) {
    state.SkipWithError((reader.name + (run.ok ? " read " + std::to_string(run.result) + " triangles, expected " +
                                                     std::to_string(expected)
                                               : std::string(" failed in its process")))
                            .c_str());
    return 0.0;
  }
  ++usage.runs;
  usage.wall += run.wall;
  usage.cpu += run.cpu;
  usage.system += run.system;
  usage.faults += run.faults;
  usage.walls.push_back(run.wall);
  usage.cpus.push_back(run.cpu);
  usage.peak_bytes = std::max(usage.peak_bytes, run.peak_rise);
  return run.wall;
}

// One benchmark per model and format: each iteration is a round of every reader; the benchmark's own time is
// ours.
void registerRow(const std::string& row, const std::string& path, std::vector<Reader> readers, uint64_t triangles,
                 int rounds) {
  benchmark::RegisterBenchmark(
      row.c_str(),
      [row, path, readers, triangles](benchmark::State& state) mutable {
        for (Reader& reader : readers)
          if (!reader.decode) reader.decode = meshBuildersOnly(path);
        std::map<std::string, Usage>& row_usages = usages()[row];
        size_t round = 0;
        for (auto _ : state) {
          double ours = 0.0;
          for (size_t i = 0; i < readers.size(); ++i) {
            const Reader& reader = readers[(i + round) % readers.size()];
            const uint64_t expected = reader.name == kRead || reader.name == kReadLater ? 1 : triangles;
            const double wall = runOnce(reader, path, expected, row_usages[reader.name], state);
            if (reader.name == kOurs) ours = wall;
          }
          if (state.error_occurred()) break;
          state.SetIterationTime(ours);
          ++round;
        }
      })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(rounds);
}

void registerModel(const GeneratedModel& model, int rounds) {
  registerRow("OBJ " + model.name, model.obj_path,
              {{kRead, readBytes},
               {kOurs, decodeOurs},
               {kOneThread, decodeOursOnOneThread},
               {kBuilders, nullptr},
               {kTinyObj, decodeTinyObj},
               {kAssimp, decodeAssimp}},
              model.num_triangles, rounds);
  registerRow("PLY " + model.name, model.ply_path,
              {{kRead, readBytes},
               {kOurs, decodeOurs},
               {kBuilders, nullptr},
               {kAssimp, decodeAssimp},
               {kReadLater, readBytes, true},
               {kOursLater, decodeOurs, true}},
              model.num_triangles, rounds);
}

double ratio(double a, double b) { return b > 0.0 ? a / b : 0.0; }

void printSummary(const std::map<std::string, uint64_t>& file_sizes) {
  std::printf(
      "\nPer run: wall time, CPU time of all threads (of which system time), page faults, peak of extra\n"
      "resident memory. \"ours\" decodes large OBJ files on several threads; \"one thread\" is our OBJ decoder\n"
      "on the calling thread alone. \"mesh builders\" builds our mesh from memory, without any file.\n");
  std::printf("%-13s %7s  %-17s %10s %10s %10s %9s %8s\n", "model", "file MB", "reader", "wall ms", "cpu ms", "sys ms",
              "faults", "peak MB");
  for (const auto& [row, readers] : usages()) {
    const auto size = file_sizes.find(row);
    bool first = true;
    for (const auto& [name, u] : readers) {
      std::printf("%-13s %7s  %-17s %10.0f %10.0f %10.0f %9.0f %8.0f\n", first ? row.c_str() : "",
                  first && size != file_sizes.end()
                      ? std::to_string(static_cast<int>(static_cast<double>(size->second) / 1e6)).c_str()
                      : "",
                  name.c_str(), u.perRun(u.wall) * 1e3, u.perRun(u.cpu) * 1e3, u.perRun(u.system) * 1e3,
                  u.perRun(u.faults), static_cast<double>(u.peak_bytes) / 1e6);
      first = false;
    }
  }

  std::printf(
      "\nRatios (CPU: of all threads; lower is better), each with the spread of its denominator over the rounds\n"
      "((largest - smallest) / median); one whose denominator spread more than 20%% says so instead:\n");
  const char* const program = "model_decoding_bench";
  for (const auto& [row, readers] : usages()) {
    auto find = [&readers](const std::string& name) -> const Usage* {
      const auto found = readers.find(name);
      return found == readers.end() || found->second.runs == 0 ? nullptr : &found->second;
    };
    // a over b in CPU time or in wall time.
    auto record = [&](const std::string& what, const Usage* a, const Usage* b, bool cpu, const std::string& goal) {
      if (!a || !b) return;
      const double value =
          cpu ? ratio(a->perRun(a->cpu), b->perRun(b->cpu)) : ratio(a->perRun(a->wall), b->perRun(b->wall));
      const double spread = spreadOf(cpu ? b->cpus : b->walls);
      const std::string shown = ratioOverFloor(value, spread);
      const std::string meaning = goal + "; " + floorSpreadText(spread, cpu ? b->cpus.size() : b->walls.size());
      std::printf("  %-44s %-18s %s\n", (row + " " + what).c_str(), shown.c_str(), meaning.c_str());
      recordRatio(program, row + " " + what, shown, meaning);
    };
    const Usage* ours = find(kOurs);
    const Usage* read = find(kRead);
    if (row.rfind("PLY", 0) == 0) {
      record("ours/read wall", ours, read, false, "<= 1.5");
      record("ours/read cpu", ours, read, true, "<= 1.5");
      record("ours/assimp cpu", ours, find(kAssimp), true, "a peer, all threads");
      record("ours later/read later cpu", find(kOursLater), find(kReadLater), true,
             "a second decode and a second read in one process, both on the arrays the first freed");
      continue;
    }
    const Usage* one = find(kOneThread);
    const Usage* tiny = find(kTinyObj);
    record("one thread/tinyobjloader cpu", one, tiny, true,
           "both on one thread; the one-thread decode is the reference of the threaded one");
    record("one thread/read cpu", one, read, true, "decode over a plain read, one thread");
    record("ours cpu/one thread cpu", ours, one, true,
           "<= 1.5 (what the threads spend in all over the decode on one thread)");
    record("ours cpu/tinyobjloader cpu", ours, tiny, true, "all threads against one");
    record("ours/one thread wall", ours, one, false, "< 0.5 on the 5M models with idle cores");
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
  int rounds = 0;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--models=", 0) == 0)
      folder = argument.substr(9);
    else if (argument.rfind("--rounds=", 0) == 0)
      rounds = std::max(1, std::atoi(argument.c_str() + 9));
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
      registerModel(model, rounds > 0 ? rounds : model.num_triangles > 2000000 ? 3 : 5);
    }

  benchmark::RunSpecifiedBenchmarks();
  printSummary(file_sizes);
  benchmark::Shutdown();
  return 0;
}
