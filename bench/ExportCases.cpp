#include "ExportCases.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "FreshProcessRun.h"
#include "GridDocument.h"
#include "MeasurementTable.h"
#include "SpentTime.h"
#include "PlainFileIo.h"
#include "platform/host/BaseDocument.h"
#include "tools/hostsim/SceneExport.h"

namespace {

namespace fs = std::filesystem;

struct Parts {
  double build = 0.0;
  double finalise = 0.0;
  Spent write;
  Spent release;
  int count = 0;

  void add(const ExportResult& result) {
    build += result.buildSeconds;
    finalise += result.finaliseSeconds;
    write.add(result.writeSeconds, result.writeCpuSeconds);
    release.add(result.releaseSeconds, result.releaseCpuSeconds);
    ++count;
  }
  // The means per export, in the table's row.
  void record(const std::string& row, const std::string& scene) const {
    if (count == 0) return;
    MeasurementTable& table = measurements();
    table.at(row, "build").seconds = build / count;
    table.at(row, "finalise").seconds = finalise / count;
    table.at(row, "write").seconds = write.wall / count;
    table.at(row, "write").bytes = fs::file_size(scene);
    table.at(row, "write cpu").seconds = write.cpu / count;
    table.at(row, "release").seconds = release.wall / count;
    table.at(row, "release cpu").seconds = release.cpu / count;
    table.at(row, kOurs).bytes = fs::file_size(scene);
  }
};

// One export case: the document is made when the case first runs and freed when it is over; every iteration
// exports into an emptied folder, so each writes its mesh files anew. The time counted is the plug-in's part:
// building, finalising and writing the scene (the host's evaluation of the document is left out).
void registerExport(const std::string& row, const std::string& folder, int32_t side, int32_t instances, uint64_t items,
                    int iterations) {
  benchmark::RegisterBenchmark(("export/" + row).c_str(),
                               [=](benchmark::State& state) {
                                 BaseDocument* document = makeGridDocument(side, instances);
                                 measurements().at(row, kOurs).items = items;
                                 const std::string scene = folder + "/scene.zvs";
                                 Parts parts;
                                 try {
                                   timeIterations(
                                       state, measurements().at(row, kOurs), [&] { emptyFolder(folder); },
                                       [&] {
                                         const ExportResult result = exportFrame(document, scene);
                                         parts.add(result);
                                         return result.buildSeconds + result.finaliseSeconds + result.writeSeconds;
                                       });
                                 } catch (const ExportFailure& failure) {
                                   state.SkipWithError(failure.what());
                                 }
                                 BaseDocument::Free(document);
                                 parts.record(row, scene);
                                 if (parts.count == 0) return;
                                 state.counters["build_s"] = parts.build / parts.count;
                                 state.counters["write_s"] = (parts.finalise + parts.write.wall) / parts.count;
                                 state.counters["release_s"] = parts.release.wall / parts.count;
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(iterations);
}

// More than the scene of 100,000 model nodes maps fresh and writes, touched and freed before every measured run.
constexpr std::size_t kFreedBeforeSceneRun = std::size_t(256) << 20;

// The scene of 100,000 model nodes beside a plain write of its document's bytes: each side in a process of its own
// after one untimed run of the same work there (FreshProcessRun.h), taking turns at going first. The export's
// parts come back in the run's figures.
void registerSceneWriterFloor(const std::string& row, const std::string& folder, int rounds) {
  benchmark::RegisterBenchmark(
      ("export/" + row).c_str(),
      [=](benchmark::State& state) {
        BaseDocument* document = makeGridDocument(2, 99999);
        MeasurementTable& table = measurements();
        table.at(row, kOurs).items = 100000;
        const std::string scene = folder + "/scene.zvs";
        const std::string plainFolder = folder + "-plain";
        Parts parts;
        uint64_t peak = 0;
        Spent plain;
        int plainCount = 0;
        std::vector<double> plainWalls, plainCpus;
        try {
          exportInItsOwnProcess(document, folder, scene);
          const std::string bytes = readAllBytes(scene);
          auto exported = [&](ProcessRun& run) {
            const ExportResult result = exportFrame(document, scene);
            const double figures[6] = {result.buildSeconds,    result.finaliseSeconds, result.writeSeconds,
                                       result.writeCpuSeconds, result.releaseSeconds,  result.releaseCpuSeconds};
            std::copy(std::begin(figures), std::end(figures), run.figures);
            return uint64_t(1);
          };
          // The bytes go out from the memory the export writes from, copied there in the side's untimed run.
          LargeArrayBytes prepared;
          auto written = [&] {
            if (prepared.size() != bytes.size()) prepared = LargeArrayBytes(bytes);
            writeBytesReplacing(plainFolder + "/scene.zvs", prepared.data(), prepared.size());
            return uint64_t(1);
          };
          int round = 0;
          for (auto _ : state) {
            for (int turn = 0; turn < 2; ++turn) {
              if ((turn == 0) == (round % 2 == 0)) {
                ProcessRun unused;
                const ProcessRun run = runInFreshProcess(kFreedBeforeSceneRun, exported, [&] {
                  emptyFolder(folder);
                  exported(unused);
                  emptyFolder(folder);
                });
                if (!run.ok) throw std::runtime_error("the export failed in its process");
                ExportResult result;
                result.buildSeconds = run.figures[0];
                result.finaliseSeconds = run.figures[1];
                result.writeSeconds = run.figures[2];
                result.writeCpuSeconds = run.figures[3];
                result.releaseSeconds = run.figures[4];
                result.releaseCpuSeconds = run.figures[5];
                parts.add(result);
                peak = std::max(peak, run.peak_rise);
                state.SetIterationTime(result.buildSeconds + result.finaliseSeconds + result.writeSeconds);
              } else {
                const ProcessRun run = runInFreshProcess(kFreedBeforeSceneRun, written, [&] {
                  emptyFolder(plainFolder);
                  written();
                  emptyFolder(plainFolder);
                });
                if (!run.ok) throw std::runtime_error("the plain write failed in its process");
                plain.add(run.wall, run.cpu);
                plainWalls.push_back(run.wall);
                plainCpus.push_back(run.cpu);
                ++plainCount;
              }
            }
            ++round;
          }
        } catch (const std::exception& failure) {
          state.SkipWithError(failure.what());
        }
        BaseDocument::Free(document);
        fs::remove_all(plainFolder);
        parts.record(row, scene);
        if (parts.count > 0) {
          table.at(row, kOurs).seconds = (parts.build + parts.finalise + parts.write.wall) / parts.count;
          table.at(row, kOurs).peak_bytes = peak;
        }
        if (plainCount > 0) {
          table.at(row, kPlain).seconds = plain.wall / plainCount;
          table.at(row, kPlain).bytes = fs::file_size(scene);
          table.at(row, "plain cpu").seconds = plain.cpu / plainCount;
          // The floor's spread over the rounds, kept as the seconds of rows of their own.
          table.at(row, "plain spread").seconds = spreadOf(plainWalls);
          table.at(row, "plain cpu spread").seconds = spreadOf(plainCpus);
          table.at(row, "plain spread").items = plainWalls.size();
        }
      })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(rounds);
}

}  // namespace

void emptyFolder(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

void exportInItsOwnProcess(BaseDocument* document, const std::string& folder, const std::string& scene) {
  emptyFolder(folder);
  if (!runInFreshProcess(0, [&] {
         exportFrame(document, scene);
         return uint64_t(1);
       }).ok)
    throw std::runtime_error("the export failed");
}

void registerExportCases(const std::string& workFolder) {
  registerExport("export 1e4", workFolder + "/export-1e4", 100, 0, 10000, 10);
  registerExport("export 1e5", workFolder + "/export-1e5", 316, 0, 316 * 316, 5);
  registerExport("export 1e6", workFolder + "/export-1e6", 1000, 0, 1000000, 3);

  for (int32_t instances : {0, 100, 1000})
    registerExport("instances " + std::to_string(instances), workFolder + "/instances", 100, instances,
                   uint64_t(instances), 5);

  // One small object and 99,999 instances of it: 100,000 model nodes, with the scene document written plainly.
  registerSceneWriterFloor("100k models", workFolder + "/models", 7);
}
