#include "ExportCases.h"

#include <filesystem>
#include <memory>

#include "GridDocument.h"
#include "PlainFileIo.h"
#include "RatioTable.h"
#include "platform/host/BaseDocument.h"
#include "tools/hostsim/SceneExport.h"

namespace {

namespace fs = std::filesystem;

struct Parts {
  double build = 0.0;
  double finalise = 0.0;
  double write = 0.0;
  int count = 0;
};

// One export case: the document is made when the case first runs and freed when it is over; every iteration
// exports into an emptied folder, so each writes its mesh files anew. The time counted is the plug-in's part:
// building, finalising and writing the scene (the host's evaluation of the document is left out).
void registerExport(const std::string& row, const std::string& folder, int32_t side, int32_t instances, uint64_t items,
                    int iterations) {
  benchmark::RegisterBenchmark(("export/" + row).c_str(),
                               [=](benchmark::State& state) {
                                 BaseDocument* document = makeGridDocument(side, instances);
                                 measurement(row).items = items;
                                 const std::string scene = folder + "/scene.zvs";
                                 Parts parts;
                                 try {
                                   timeIterations(
                                       state, row,
                                       [&] {
                                         fs::remove_all(folder);
                                         fs::create_directories(folder);
                                       },
                                       [&] {
                                         const ExportResult result = exportFrame(document, scene);
                                         parts.build += result.buildSeconds;
                                         parts.finalise += result.finaliseSeconds;
                                         parts.write += result.writeSeconds;
                                         ++parts.count;
                                         return result.buildSeconds + result.finaliseSeconds + result.writeSeconds;
                                       });
                                 } catch (const ExportFailure& failure) {
                                   state.SkipWithError(failure.what());
                                 }
                                 BaseDocument::Free(document);
                                 if (parts.count == 0) return;
                                 measurement(row + " build").seconds = parts.build / parts.count;
                                 measurement(row + " finalise").seconds = parts.finalise / parts.count;
                                 measurement(row + " write").seconds = parts.write / parts.count;
                                 measurement(row).bytes = fs::file_size(scene);
                                 measurement(row + " scene bytes").items = fs::file_size(scene);
                                 state.counters["build_s"] = parts.build / parts.count;
                                 state.counters["write_s"] = (parts.finalise + parts.write) / parts.count;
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

  // One small object and 99,999 instances of it: 100,000 model nodes.
  registerExport("100k models", workFolder + "/models", 2, 99999, 100000, 3);
  const std::string scene = workFolder + "/models/scene.zvs";
  benchmark::RegisterBenchmark("export/100k models plain write",
                               [=](benchmark::State& state) {
                                 if (!fs::exists(scene)) {
                                   state.SkipWithError("the 100k models case has not run");
                                   return;
                                 }
                                 auto bytes = std::make_shared<std::string>(readAllBytes(scene));
                                 measurement("100k models plain write").bytes = bytes->size();
                                 timeIterations(state, "100k models plain write", nullptr, [&] {
                                   writeBytesReplacing(workFolder + "/models/plain.zvs", *bytes);
                                   return -1.0;
                                 });
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(5);
}
