#include "ExportCases.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "GridDocument.h"
#include "MeasurementTable.h"
#include "PlainFileIo.h"
#include "platform/host/BaseDocument.h"
#include "tools/hostsim/SceneExport.h"

namespace {

namespace fs = std::filesystem;

struct Spent {
  double wall = 0.0;
  double cpu = 0.0;

  void add(double moreWall, double moreCpu) {
    wall += moreWall;
    cpu += moreCpu;
  }
};

struct Parts {
  double build = 0.0;
  double finalise = 0.0;
  Spent write;
  Spent release;
  int count = 0;
};

// The plain write of the last scene document's bytes, beside it; its wall time and the process's CPU time.
Spent timePlainWrite(const std::string& folder, const std::string& bytes) {
  const double cpu = processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  writeBytesReplacing(folder + "/plain.zvs", bytes);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processCpuSeconds() - cpu};
}

// One export case: the document is made when the case first runs and freed when it is over; every iteration
// exports into an emptied folder, so each writes its mesh files anew. The time counted is the plug-in's part:
// building, finalising and writing the scene (the host's evaluation of the document is left out). With
// plainWrite, each iteration also writes the bytes of the scene document plainly, before the export on every
// other iteration and after it on the rest.
void registerExport(const std::string& row, const std::string& folder, int32_t side, int32_t instances, uint64_t items,
                    int iterations, bool plainWrite = false) {
  benchmark::RegisterBenchmark(("export/" + row).c_str(),
                               [=](benchmark::State& state) {
                                 BaseDocument* document = makeGridDocument(side, instances);
                                 MeasurementTable& table = measurements();
                                 table.at(row, kOurs).items = items;
                                 const std::string scene = folder + "/scene.zvs";
                                 Parts parts;
                                 std::string sceneBytes;
                                 Spent plain;
                                 int plainCount = 0;
                                 auto writePlainly = [&] {
                                   if (!plainWrite || sceneBytes.empty()) return;
                                   const Spent spent = timePlainWrite(folder, sceneBytes);
                                   plain.add(spent.wall, spent.cpu);
                                   ++plainCount;
                                 };
                                 try {
                                   timeIterations(
                                       state, table.at(row, kOurs),
                                       [&] {
                                         fs::remove_all(folder);
                                         fs::create_directories(folder);
                                         if (parts.count % 2 == 1) writePlainly();
                                       },
                                       [&] {
                                         const ExportResult result = exportFrame(document, scene);
                                         parts.build += result.buildSeconds;
                                         parts.finalise += result.finaliseSeconds;
                                         parts.write.add(result.writeSeconds, result.writeCpuSeconds);
                                         parts.release.add(result.releaseSeconds, result.releaseCpuSeconds);
                                         if (plainWrite) {
                                           sceneBytes = readAllBytes(scene);
                                           if (parts.count % 2 == 0) writePlainly();
                                         }
                                         ++parts.count;
                                         return result.buildSeconds + result.finaliseSeconds + result.writeSeconds;
                                       });
                                 } catch (const ExportFailure& failure) {
                                   state.SkipWithError(failure.what());
                                 }
                                 BaseDocument::Free(document);
                                 if (parts.count == 0) return;
                                 table.at(row, "build").seconds = parts.build / parts.count;
                                 table.at(row, "finalise").seconds = parts.finalise / parts.count;
                                 table.at(row, "write").seconds = parts.write.wall / parts.count;
                                 table.at(row, "write").bytes = fs::file_size(scene);
                                 table.at(row, "write cpu").seconds = parts.write.cpu / parts.count;
                                 table.at(row, "release").seconds = parts.release.wall / parts.count;
                                 table.at(row, "release cpu").seconds = parts.release.cpu / parts.count;
                                 table.at(row, kOurs).bytes = fs::file_size(scene);
                                 if (plainCount > 0) {
                                   table.at(row, kPlain).seconds = plain.wall / plainCount;
                                   table.at(row, kPlain).bytes = fs::file_size(scene);
                                   table.at(row, "plain cpu").seconds = plain.cpu / plainCount;
                                 }
                                 state.counters["build_s"] = parts.build / parts.count;
                                 state.counters["write_s"] = (parts.finalise + parts.write.wall) / parts.count;
                                 state.counters["release_s"] = parts.release.wall / parts.count;
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(iterations);
}

}  // namespace

void registerExportCases(const std::string& workFolder) {
  registerExport("export 1e4", workFolder + "/export-1e4", 100, 0, 10000, 10);
  registerExport("export 1e5", workFolder + "/export-1e5", 316, 0, 316 * 316, 5);
  registerExport("export 1e6", workFolder + "/export-1e6", 1000, 0, 1000000, 3);

  for (int32_t instances : {0, 100, 1000})
    registerExport("instances " + std::to_string(instances), workFolder + "/instances", 100, instances,
                   uint64_t(instances), 5);

  // One small object and 99,999 instances of it: 100,000 model nodes, with the scene document written plainly.
  registerExport("100k models", workFolder + "/models", 2, 99999, 100000, 5, true);
}
