#include "ExportFloorCases.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "FreedMemory.h"
#include "GridDocument.h"
#include "MeasurementTable.h"
#include "PeakMemory.h"
#include "PlainFileIo.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/PolygonObject.h"
#include "tools/hostsim/SceneExport.h"

namespace {

namespace fs = std::filesystem;

const std::string kFloor = "export floor 1e6";
const std::string kFirst = "first export 1e6";
// The host stand-in's Phong normals of the grid, which an export asks for.
const std::string kPhong = "host Phong";
constexpr int32_t kSide = 1000;
constexpr uint64_t kPolygons = uint64_t(kSide) * kSide;

double wallSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Touched and freed before every measured run (FreedMemory.h), more than an export of 10^6 quads maps fresh and
// writes: the export and the plain write alike take their fresh pages and file pages from memory just freed,
// whatever the run before them kept or gave back.
constexpr std::size_t kFreedBeforeRun = std::size_t(512) << 20;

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

// An emptied folder for the next export.
void emptyFolder(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

// The files an export wrote (the scene and its mesh files), by path, with their bytes.
std::vector<std::pair<std::string, std::string>> writtenFiles(const ExportResult& result) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(result.scenePath, readAllBytes(result.scenePath));
  for (const fs::directory_entry& entry : fs::directory_iterator(result.meshFolder))
    files.emplace_back(entry.path().string(), readAllBytes(entry.path().string()));
  return files;
}

void addRun(Measurement& cpu, Measurement& wall, const Run& run, int& count) {
  cpu.seconds += run.cpu;
  wall.seconds += run.wall;
  if (run.rise > cpu.peak_bytes) cpu.peak_bytes = run.rise;
  ++count;
}

void averaged(Measurement& m, int count) {
  if (count > 0) m.seconds /= count;
}

void exportFloor(benchmark::State& state, const std::string& folder) {
  BaseDocument* document = makeGridDocument(kSide, 0);
  MeasurementTable& table = measurements();
  Measurement& ours = table.at(kFloor, kOurs);
  Measurement& oursWall = table.at(kFloor, "ours wall");
  Measurement& plain = table.at(kFloor, kPlain);
  Measurement& plainWall = table.at(kFloor, "plain wall");
  Measurement& phong = table.at(kFloor, kPhong);
  Measurement& phongWall = table.at(kFloor, "host Phong wall");
  ours.items = kPolygons;
  const auto* grid = dynamic_cast<const PolygonObject*>(document->GetFirstObject());
  const std::string scene = folder + "/scene.zvs";
  const std::string plainFolder = folder + "-plain";
  int oursCount = 0, plainCount = 0, phongCount = 0;
  try {
    // The bytes the plain side writes: those of an export made beforehand.
    emptyFolder(folder);
    const std::vector<std::pair<std::string, std::string>> files = writtenFiles(exportFrame(document, scene));
    uint64_t bytes = 0;
    for (const auto& file : files) bytes += file.second.size();
    ours.bytes = plain.bytes = bytes;
    for (auto _ : state) {
      // Each side goes first on every other iteration.
      const bool oursFirst = oursCount % 2 == 0;
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == oursFirst) {
          emptyFolder(folder);
          const Run run = measure([&] { exportFrame(document, scene); });
          state.SetIterationTime(run.wall);
          addRun(ours, oursWall, run, oursCount);
        } else {
          emptyFolder(plainFolder);
          const Run run = measure([&] {
            for (const auto& [path, content] : files)
              writeBytesReplacing(plainFolder + "/" + fs::path(path).filename().string(), content);
          });
          addRun(plain, plainWall, run, plainCount);
        }
      }
      // The host's share of the export: the Phong normals it makes when asked, alone.
      if (grid) {
        const Run run = measure([&] {
          Vector* normals = grid->CreatePhongNormals();
          PolygonObject::FreePhongNormals(normals);
        });
        addRun(phong, phongWall, run, phongCount);
      }
    }
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
  BaseDocument::Free(document);
  fs::remove_all(plainFolder);
  averaged(ours, oursCount);
  averaged(oursWall, oursCount);
  averaged(plain, plainCount);
  averaged(plainWall, plainCount);
  averaged(phong, phongCount);
  averaged(phongWall, phongCount);
  state.counters["cpu_s"] = ours.seconds;
  state.counters["peak_MB"] = double(ours.peak_bytes) / 1e6;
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

}  // namespace

void registerExportFloorCases(const std::string& workFolder) {
  const std::string folder = workFolder + "/export-floor";
  benchmark::RegisterBenchmark("export floor/1e6 quads beside a plain write",
                               [folder](benchmark::State& state) { exportFloor(state, folder); })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(3);
}

void measureFirstExport(const std::string& workFolder) {
  int channel[2];
  if (::pipe(channel) != 0) return;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return;
  }
  if (child == 0) {
    ::close(channel[0]);
    FirstAndLater result;
    try {
      result = firstAndLaterExports(workFolder + "/first-export");
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "first export: %s\n", failure.what());
    }
    const bool sent = ::write(channel[1], &result, sizeof result) == ssize_t(sizeof result);
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  FirstAndLater result;
  const bool received = ::read(channel[0], &result, sizeof result) == ssize_t(sizeof result);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!received || !result.done || result.laterCount == 0) {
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
    // host's work, measured alone and shown beside it.
    const double host = table.seconds(kFloor, kPhong);
    const double own = host > 0.0 && host < ours->seconds ? ours->seconds - host : ours->seconds;
    const double plainCpu = table.seconds(kFloor, kPlain);
    const double cpu = plainCpu > 0.0 ? own / plainCpu : 0.0, wall = ratio(kFloor, "ours wall", "plain wall");
    const double perPolygon = double(ours->peak_bytes) / double(kPolygons);
    std::printf(
        "  the plug-in's own CPU %.1f ms (all threads, the host's Phong normals left out); plain write of its %.1f "
        "MB %.1f ms CPU, %.1f ms wall\n"
        "  own CPU/plain %.2f (at most 12); beside it the host stand-in's Phong normals %.1f ms CPU, %.1f ms wall "
        "(%.0f%% of the whole export's %.1f ms CPU)\n"
        "  whole export %.1f ms wall, wall ours/plain %.2f (at most 5 at load 6 or less), peak rise %.0f bytes a "
        "polygon (at most 100)\n",
        own * 1e3, double(ours->bytes) / 1e6, plainCpu * 1e3, table.seconds(kFloor, "plain wall") * 1e3, cpu,
        host * 1e3, table.seconds(kFloor, "host Phong wall") * 1e3, 100.0 * host / ours->seconds, ours->seconds * 1e3,
        table.seconds(kFloor, "ours wall") * 1e3, wall, perPolygon);
    recordRatio(program, "export 1e6 own CPU (all threads)/plain write", cpu, "host's Phong normals left out; <= 12");
    recordRatio(program, "export 1e6 host stand-in's share of the CPU", host / ours->seconds,
                "the host's Phong normals/whole export");
    recordRatio(program, "export 1e6 wall/plain write", wall, "at most 5 at load <= 6");
    recordRatio(program, "export 1e6 peak rise bytes/polygon (later)", perPolygon, "bytes; at most 100");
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
}
