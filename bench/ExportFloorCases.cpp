#include "ExportFloorCases.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ExportCases.h"
#include "FreedMemory.h"
#include "FreshProcessRun.h"
#include "GridDocument.h"
#include "MeasurementTable.h"
#include "PeakMemory.h"
#include "PlainFileIo.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/HostWorkTime.h"
#include "platform/host/Memory.h"
#include "platform/host/PolygonObject.h"
#include "source/export/ExportContext.h"
#include "source/export/mesh/MeshExport.h"
#include "source/export/mesh/VertexWelding.h"
#include "tools/hostsim/SceneExport.h"
#include "utils/threads/ThreadRunner.h"

namespace {

namespace fs = std::filesystem;

const std::string kFloor = "export floor 1e6";
const std::string kFirst = "first export 1e6";
const std::string kChanging = "exports of changing sizes";
// The grids' sides, in the order they are exported; a first export of the first goes before them.
constexpr int32_t kChangingSides[] = {1000, 700, 1250, 850, 1000, 1250, 700, 850};
// The host stand-in's Phong normals of the grid, which an export asks for.
const std::string kPhong = "host Phong";
// Pure arithmetic on as many threads as the export's, in about as many rounds as the export's passes run and with
// items as coarse (two a thread, each a few milliseconds at most). It touches no memory, so the processors it gets
// (its CPU over its wall) are those the machine gives the export's threads at that moment, whatever the load says:
// on a virtual machine a thread that waits between rounds wakes when the host lets its processor run again (here
// after anything from 0.1 to 1.5 ms), and a round waits for it.
const std::string kShare = "arithmetic on the export's threads";
constexpr int kShareRounds = 18;
constexpr std::size_t kShareItemsPerThread = 2;
// About a millisecond and a half an item.
constexpr uint64_t kShareSteps = uint64_t(1) << 19;
constexpr int32_t kSide = 1000;
constexpr uint64_t kPolygons = uint64_t(kSide) * kSide;

double wallSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Touched and freed before every measured run (FreedMemory.h), more than an export of 10^6 quads maps fresh and
// writes: the export and the plain write alike take their fresh pages and file pages from memory just freed,
// whatever the run before them kept or gave back.
constexpr std::size_t kFreedBeforeRun = std::size_t(512) << 20;

// The rounds of the floor case, each side in a process of its own (FreshProcessRun.h).
constexpr int kFloorRounds = 7;

// One side's run: CPU of all threads, wall, and the rise of resident memory above what was resident before it.
struct Run {
  double cpu = 0.0;
  double wall = 0.0;
  uint64_t rise = 0;
};

template <class Body>
Run measure(const Body& body) {
  malloc_trim(0);
  FreedMemory::touchAndFree(kFreedBeforeRun);
  const uint64_t resident = PeakMemory::reset();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = processCpuSeconds();
  body();
  Run run;
  run.cpu = processCpuSeconds() - cpuStart;
  run.wall = wallSince(start);
  const uint64_t peak = PeakMemory::peak();
  run.rise = peak > resident ? peak - resident : 0;
  return run;
}

uint64_t arithmeticOnExportThreads() {
  ThreadRunner runner(mostMeshConversionThreads);
  const std::size_t items = kShareItemsPerThread * runner.threads();
  std::vector<double> results(items);
  for (int round = 0; round < kShareRounds; ++round)
    runner.run(items, [&results](std::size_t item) {
      double x = 1.0 + double(item);
      for (uint64_t step = 0; step < kShareSteps; ++step) x = x * 1.0000001 + 1e-9;
      results[item] = x;
    });
  benchmark::DoNotOptimize(results.data());
  return 1;
}

// The files under the folder (the scene and its mesh files), by name, with their bytes.
std::vector<std::pair<std::string, std::string>> filesUnder(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.emplace_back(entry.path().filename().string(), readAllBytes(entry.path().string()));
  return files;
}

// Where a side's run puts the host's work within it (the export's Phong normals), measured in that run, and the
// wall of the plug-in's own work beside it.
constexpr int kHostWall = 0, kHostCpu = 1, kBesideWall = 2;

// The wall of the plug-in's work that runs beside the host's Phong normals in an export of the grid: the weld's
// position classes of its points, on as many threads as the export of so large a grid takes. Measured again alone
// in the export's process, after an export, since in the export it hides under the host's call.
double besideWorkWall(BaseDocument* document, const PolygonObject& grid, const std::string& scene) {
  const Real unitScale = ExportContext(document, Filename(scene.c_str()), nullptr, 0, 640, 480, 0, 1, 0, 0).unitScale;
  ThreadRunner runner(std::min(usefulRunnerThreads(), mostMeshConversionThreads));
  const auto start = std::chrono::steady_clock::now();
  const PositionClasses classes(grid.GetPoints(), std::size_t(grid.GetPointCount()), unitScale, runner.threads(),
                                runner, PositionClasses::Scratch::pagesBack);
  benchmark::DoNotOptimize(classes.someShared());
  return wallSince(start);
}

// Each side's runs over the rounds, for their means and the floor's spread.
struct SideRuns {
  std::vector<double> cpu, wall, system, faults, hostCpu, hostWall, besideWall;
  uint64_t peak_rise = 0;

  void add(const ProcessRun& run) {
    cpu.push_back(run.cpu);
    system.push_back(run.system);
    faults.push_back(run.faults);
    wall.push_back(run.wall);
    hostCpu.push_back(run.figures[kHostCpu]);
    hostWall.push_back(run.figures[kHostWall]);
    besideWall.push_back(run.figures[kBesideWall]);
    peak_rise = std::max(peak_rise, run.peak_rise);
  }
  static double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double value : values) sum += value;
    return values.empty() ? 0.0 : sum / double(values.size());
  }
};

// The floor case's runs, by side.
SideRuns& floorRuns(const std::string& side) {
  static std::map<std::string, SideRuns> runs;
  return runs[side];
}

void exportFloor(benchmark::State& state, const std::string& folder) {
  BaseDocument* document = makeGridDocument(kSide, 0);
  const auto* grid = dynamic_cast<const PolygonObject*>(document->GetFirstObject());
  const std::string scene = folder + "/scene.zvs";
  const std::string plainFolder = folder + "-plain";
  try {
    // The bytes the plain side writes: those of an export made beforehand.
    exportInItsOwnProcess(document, folder, scene);
    const std::vector<std::pair<std::string, std::string>> files = filesUnder(folder);
    uint64_t bytes = 0;
    for (const auto& file : files) bytes += file.second.size();
    measurements().at(kFloor, kOurs).bytes = measurements().at(kFloor, kPlain).bytes = bytes;
    measurements().at(kFloor, kOurs).items = kPolygons;
    // Made in the plain side's process, which has a copy of this one's memory.
    std::vector<LargeArrayBytes> prepared;

    // Each side runs once untimed in its process before the run measured there, into an emptied folder: the
    // export as the plug-in works between exports, with the memory it keeps, and the others alike.
    struct Side {
      const std::string& name;
      std::function<uint64_t(ProcessRun&)> body;
      std::string folder;  // emptied before each run; none for the Phong normals
      // Measures what the side's run needs beside its own figures, after its untimed run (not in the timed one,
      // whose CPU it would add to); the untimed run goes once more then, so that the timed one starts from the
      // memory a run of the side leaves, not from what the measurement left.
      std::function<void()> afterUntimedRun = nullptr;
    };
    double besideWall = 0.0;
    std::vector<Side> sides = {{kOurs,
                                [&](ProcessRun& run) {
                                  // The host's part of the export, from this very run.
                                  const HostWorkTime before = hostWorkTime();
                                  exportFrame(document, scene);
                                  const HostWorkTime after = hostWorkTime();
                                  run.figures[kHostWall] = after.wallSeconds - before.wallSeconds;
                                  run.figures[kHostCpu] = after.cpuSeconds - before.cpuSeconds;
                                  run.figures[kBesideWall] = besideWall;
                                  return uint64_t(1);
                                },
                                folder,
                                [&] {
                                  if (grid) besideWall = besideWorkWall(document, *grid, scene);
                                }},
                               {kPlain,
                                [&](ProcessRun&) {
                                  // The bytes go out from the memory the export writes from, copied there in
                                  // the side's untimed run.
                                  if (prepared.empty())
                                    for (const auto& file : files) prepared.emplace_back(file.second);
                                  for (std::size_t i = 0; i < files.size(); ++i)
                                    writeBytesReplacing(plainFolder + "/" + files[i].first, prepared[i].data(),
                                                        prepared[i].size());
                                  return uint64_t(1);
                                },
                                plainFolder}};
    sides.push_back({kShare, [](ProcessRun&) { return arithmeticOnExportThreads(); }, ""});
    if (grid)
      sides.push_back({kPhong,
                       [grid](ProcessRun&) {
                         Vector* normals = grid->CreatePhongNormals();
                         GeFree(normals);
                         return uint64_t(1);
                       },
                       ""});
    int round = 0;
    for (auto _ : state) {
      // The sides take turns at going first.
      for (size_t i = 0; i < sides.size(); ++i) {
        const Side& side = sides[(i + size_t(round)) % sides.size()];
        auto emptied = [&side] {
          if (!side.folder.empty()) emptyFolder(side.folder);
        };
        const ProcessRun run = runInFreshProcess(kFreedBeforeRun, side.body, [&] {
          emptied();
          ProcessRun untimed;
          side.body(untimed);
          if (side.afterUntimedRun) {
            side.afterUntimedRun();
            emptied();
            side.body(untimed);
          }
          emptied();
        });
        if (!run.ok) throw std::runtime_error(side.name + " failed in its process");
        floorRuns(side.name).add(run);
        if (side.name == kOurs) state.SetIterationTime(run.wall);
      }
      ++round;
    }
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
  BaseDocument::Free(document);
  fs::remove_all(plainFolder);
  MeasurementTable& table = measurements();
  for (const std::string& side : {kOurs, kPlain, kPhong, kShare}) {
    const SideRuns& runs = floorRuns(side);
    table.at(kFloor, side).seconds = SideRuns::mean(runs.cpu);
    table.at(kFloor, side).peak_bytes = runs.peak_rise;
    table.at(kFloor, side + " wall").seconds = SideRuns::mean(runs.wall);
  }
  table.at(kFloor, "ours' host CPU").seconds = SideRuns::mean(floorRuns(kOurs).hostCpu);
  table.at(kFloor, "ours' host wall").seconds = SideRuns::mean(floorRuns(kOurs).hostWall);
  table.at(kFloor, "ours' beside wall").seconds = SideRuns::mean(floorRuns(kOurs).besideWall);
  state.counters["cpu_s"] = table.seconds(kFloor, kOurs);
  state.counters["peak_MB"] = double(table.at(kFloor, kOurs).peak_bytes) / 1e6;
}

// What the child reports through the pipe.
struct FirstAndLater {
  Run first;
  Run later;
  int laterCount = 0;
  bool done = false;
};

FirstAndLater firstAndLaterExports(const std::string& folder) {
  FirstAndLater result;
  BaseDocument* document = makeGridDocument(kSide, 0);
  const std::string scene = folder + "/scene.zvs";
  emptyFolder(folder);
  result.first = measure([&] { exportFrame(document, scene); });
  for (int i = 0; i < 3; ++i) {
    emptyFolder(folder);
    const Run run = measure([&] { exportFrame(document, scene); });
    result.later.cpu += run.cpu;
    result.later.wall += run.wall;
    if (run.rise > result.later.rise) result.later.rise = run.rise;
    ++result.laterCount;
  }
  BaseDocument::Free(document);
  result.done = true;
  return result;
}

// What the changing sizes' child reports through the pipe: its exports' sums and their largest rise a polygon.
struct ChangingSizes {
  double cpu = 0.0;
  double wall = 0.0;
  uint64_t polygons = 0;
  double risePerPolygon = 0.0;
  bool done = false;
};

ChangingSizes changingSizeExports(const std::string& folder) {
  ChangingSizes result;
  const std::string scene = folder + "/scene.zvs";
  auto exportGrid = [&](int32_t side) {
    BaseDocument* document = makeGridDocument(side, 0);
    emptyFolder(folder);
    const Run run = measure([&] { exportFrame(document, scene); });
    BaseDocument::Free(document);
    return run;
  };
  exportGrid(kChangingSides[0]);
  for (const int32_t side : kChangingSides) {
    const Run run = exportGrid(side);
    const uint64_t polygons = uint64_t(side) * uint64_t(side);
    result.cpu += run.cpu;
    result.wall += run.wall;
    result.polygons += polygons;
    result.risePerPolygon = std::max(result.risePerPolygon, double(run.rise) / double(polygons));
  }
  result.done = true;
  return result;
}

}  // namespace

void registerExportFloorCases(const std::string& workFolder) {
  const std::string folder = workFolder + "/export-floor";
  benchmark::RegisterBenchmark("export floor/1e6 quads beside a plain write",
                               [folder](benchmark::State& state) { exportFloor(state, folder); })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(kFloorRounds);
}

void measureFirstExport(const std::string& workFolder) {
  FirstAndLater result;
  if (!inChildProcess<FirstAndLater>(result, [&] { return firstAndLaterExports(workFolder + "/first-export"); }) ||
      !result.done || result.laterCount == 0) {
    std::fprintf(stderr, "first export: the child measured nothing\n");
    return;
  }
  MeasurementTable& table = measurements();
  table.at(kFirst, "first").seconds = result.first.cpu;
  table.at(kFirst, "first").peak_bytes = result.first.rise;
  table.at(kFirst, "first wall").seconds = result.first.wall;
  table.at(kFirst, "later").seconds = result.later.cpu / result.laterCount;
  table.at(kFirst, "later").peak_bytes = result.later.rise;
  table.at(kFirst, "later wall").seconds = result.later.wall / result.laterCount;
}

void measureChangingSizes(const std::string& workFolder) {
  ChangingSizes result;
  if (!inChildProcess<ChangingSizes>(result, [&] { return changingSizeExports(workFolder + "/changing-sizes"); }) ||
      !result.done || result.polygons == 0) {
    std::fprintf(stderr, "exports of changing sizes: the child measured nothing\n");
    return;
  }
  Measurement& later = measurements().at(kChanging, "later");
  later.seconds = result.cpu;
  later.items = result.polygons;
  later.peak_bytes = uint64_t(result.risePerPolygon * 1e6);
  measurements().at(kChanging, "later wall").seconds = result.wall;
}

void printExportFloorRows() {
  const MeasurementTable& table = measurements();
  const std::string program = "export_road_bench";
  auto ratio = [&](const std::string& subject, const std::string& a, const std::string& b) {
    const double x = table.seconds(subject, a), y = table.seconds(subject, b);
    return x > 0.0 && y > 0.0 ? x / y : 0.0;
  };
  std::printf("\nThe export of 10^6 quads against its floor, both measured in this run:\n");
  if (const Measurement* ours = table.find(kFloor, kOurs); ours && ours->seconds > 0.0) {
    // The export's figure is the plug-in's own CPU: the host's Phong normals, which the export asks for, are the
    // host's work, measured within the export's own runs and taken out; measured alone, they are shown beside it.
    const double host = table.seconds(kFloor, "ours' host CPU");
    const double own = host > 0.0 && host < ours->seconds ? ours->seconds - host : ours->seconds;
    const double plainCpu = table.seconds(kFloor, kPlain);
    const double cpu = plainCpu > 0.0 ? own / plainCpu : 0.0, wall = ratio(kFloor, "ours wall", "plain wall");
    // The host's Phong normals hold up the export on its calling thread while the weld's position classes are
    // worked out on the other threads: the plug-in's own wall is the export's less the part of the host's call
    // that nothing of ours ran beside, the host's wall less that of the work beside it (measured alone).
    const double exportWall = table.seconds(kFloor, "ours wall"), hostWall = table.seconds(kFloor, "ours' host wall");
    const double besideWall = table.seconds(kFloor, "ours' beside wall");
    const double hostAlone = std::max(0.0, hostWall - besideWall);
    const double ownWall = hostAlone < exportWall ? exportWall - hostAlone : exportWall;
    const double plainWall = table.seconds(kFloor, "plain wall");
    const double ownWallRatio = plainWall > 0.0 ? ownWall / plainWall : 0.0;
    double load[1] = {0.0};
    if (getloadavg(load, 1) != 1) load[0] = -1.0;
    const SideRuns& plainRuns = floorRuns(kPlain);
    const double cpuSpread = spreadOf(plainRuns.cpu), wallSpread = spreadOf(plainRuns.wall);
    const double perPolygon = double(ours->peak_bytes) / double(kPolygons);
    std::printf(
        "  the plug-in's own CPU %.1f ms (all threads, the host's Phong normals left out); plain write of its %.1f "
        "MB %.1f ms CPU (the system's %.1f ms, %.0f page faults), %.1f ms wall\n"
        "  own CPU/plain %.2f (at most 6); the host stand-in's Phong normals in the export %.1f ms CPU, %.1f ms wall "
        "(%.0f%% of the whole export's %.1f ms CPU), alone %.1f ms CPU, %.1f ms wall\n"
        "  whole export %.1f ms wall, wall ours/plain %.2f; the plug-in's own wall (the host's Phong normals left "
        "out but for the %.1f ms of our work beside them) %.1f ms, own wall/plain %.2f (at most 3 at load 6 or less; "
        "load %.1f); peak rise %.0f bytes a polygon (at most 100)\n",
        own * 1e3, double(ours->bytes) / 1e6, plainCpu * 1e3, SideRuns::mean(floorRuns(kPlain).system) * 1e3,
        SideRuns::mean(floorRuns(kPlain).faults), table.seconds(kFloor, "plain wall") * 1e3, cpu, host * 1e3,
        hostWall * 1e3, 100.0 * host / ours->seconds, ours->seconds * 1e3, table.seconds(kFloor, kPhong) * 1e3,
        table.seconds(kFloor, "host Phong wall") * 1e3, exportWall * 1e3, wall, std::min(besideWall, hostWall) * 1e3,
        ownWall * 1e3, ownWallRatio, load[0], perPolygon);
    std::printf(
        "  each side in a process of its own, %zu rounds; the plain write's spread: CPU %.0f%%, wall %.0f%%%s\n",
        plainRuns.cpu.size(), cpuSpread * 100.0, wallSpread * 100.0,
        cpuSpread > kFloorSpreadLimit || wallSpread > kFloorSpreadLimit
            ? " (more than 20%: the ratio over it is not given)"
            : "");
    recordRatio(program, "export 1e6 own CPU (all threads)/plain write", ratioOverFloor(cpu, cpuSpread),
                "host's Phong normals left out; <= 6; " + floorSpreadText(cpuSpread, plainRuns.cpu.size()));
    recordRatio(program, "export 1e6 host stand-in's share of the CPU", host / ours->seconds,
                "the host's Phong normals/whole export");
    recordRatio(program, "export 1e6 wall/plain write", ratioOverFloor(wall, wallSpread),
                "host's Phong normals in; " + floorSpreadText(wallSpread, plainRuns.wall.size()));
    recordRatio(program, "export 1e6 own wall/plain write", ratioOverFloor(ownWallRatio, wallSpread),
                "host's Phong normals left out but for our work beside them; at most 3 at load <= 6; " +
                    floorSpreadText(wallSpread, plainRuns.wall.size()));
    recordRatio(program, "export 1e6 peak rise bytes/polygon (later)", perPolygon, "bytes; at most 100");
    if (const double shareWall = table.seconds(kFloor, kShare + " wall"); shareWall > 0.0) {
      const double processors = table.seconds(kFloor, kShare) / shareWall;
      std::printf(
          "  beside it, pure arithmetic on the export's %u threads in %d rounds: %.1f ms CPU over %.1f ms wall, %.2f "
          "processors (what the machine gives the export's threads now)\n",
          mostMeshConversionThreads, kShareRounds, table.seconds(kFloor, kShare) * 1e3, shareWall * 1e3, processors);
      recordRatio(program, "export's threads: processors pure arithmetic got", processors,
                  "what the machine gives the export's threads in this run; " +
                      std::to_string(mostMeshConversionThreads) + " when idle");
    }
  }
  if (const Measurement* first = table.find(kFirst, "first"); first && first->seconds > 0.0) {
    const double cpu = ratio(kFirst, "first", "later"), wall = ratio(kFirst, "first wall", "later wall");
    const double perPolygon = double(first->peak_bytes) / double(kPolygons);
    std::printf(
        "  fresh process: first export %.1f ms CPU, %.1f ms wall; later %.1f ms CPU, %.1f ms wall; first/later CPU "
        "%.2f, wall %.2f (at most 1.5); first export's peak rise %.0f bytes a polygon (at most 100)\n",
        first->seconds * 1e3, table.seconds(kFirst, "first wall") * 1e3, table.seconds(kFirst, "later") * 1e3,
        table.seconds(kFirst, "later wall") * 1e3, cpu, wall, perPolygon);
    recordRatio(program, "first export 1e6/later CPU (all threads)", cpu, "fresh process; at most 1.5");
    recordRatio(program, "first export 1e6/later wall", wall, "fresh process; at most 1.5");
    recordRatio(program, "first export 1e6 peak rise bytes/polygon", perPolygon, "bytes; at most 100");
  }
  const Measurement* changing = table.find(kChanging, "later");
  const Measurement* first = table.find(kFirst, "later");
  if (changing && changing->seconds > 0.0 && changing->items > 0 && first && first->seconds > 0.0) {
    // Both include the host stand-in's Phong normals, whose cost a polygon is the same at every size.
    const double perPolygon = changing->seconds / double(changing->items) * 1e9;
    const double samePerPolygon = first->seconds / double(kPolygons) * 1e9;
    std::printf(
        "  documents of changing sizes (grids of 1000, 700, 1250 and 850 a side in turn, %zu exports after a first): "
        "%.1f ns CPU a polygon against %.1f for the same document again, %.2f; peak rise at most %.0f bytes a "
        "polygon\n",
        std::size(kChangingSides), perPolygon, samePerPolygon, perPolygon / samePerPolygon,
        double(changing->peak_bytes) / 1e6);
    recordRatio(program, "exports of changing sizes/same document again, CPU a polygon", perPolygon / samePerPolygon,
                "kept memory cut, joined and gathered to other sizes; host's Phong normals in both");
    recordRatio(program, "exports of changing sizes peak rise bytes/polygon", double(changing->peak_bytes) / 1e6,
                "bytes; the most of any of them");
  }
}
