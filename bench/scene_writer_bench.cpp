// The scene writer's threads, measured in one run: a run of 100,000 model elements written to a file through the
// model run writer with its default workers and on the calling thread alone, beside a plain write of the same
// bytes. Each side's wall time and the process's CPU time (every thread's) are taken around it, in turns, so the
// table can say what the threads cost in CPU for what they save in time, and the resident memory left after the
// threaded writes shows whether the writer gave back what it took.
//   scene_writer_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "MeasurementTable.h"
#include "SpentTime.h"
#include "PeakMemory.h"
#include "PlainFileIo.h"
#include "RatioSummary.h"
#include "sdk/material/Rotation.h"
#include "sdk/scene/ModelRunWriter.h"
#include "sdk/scene/SceneNodeModel.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OFStream.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kModels = 100000;
const std::string kSubject = "scene writer, 100k models";
const std::string kThreaded = "threaded";
const std::string kOneThread = "one thread";

// Models as an export of placed copies leaves them: a name, a geometry, a material, a rotation and one keyframe.
Zorvan::Vector<Reference<Zorvan::SceneNode>> models() {
  Zorvan::Vector<Reference<Zorvan::SceneNode>> children;
  for (uint32_t i = 0; i < kModels; ++i) {
    Reference<Zorvan::SceneNodeModel> node(new Zorvan::SceneNodeModel());
    node->setUID(1000 + i);
    node->setName(Zorvan::String("Cube." + std::to_string(i)));
    node->geometry_uid = 7 + i % 50;
    node->material_uids.push_back(3 + i % 20);
    node->rotation = Reference<Zorvan::Rotation>(new Zorvan::MatrixRotation(1, 0, 0, 0, 1, 0, 0, 0, 1));
    node->keyframes.push_back(
        Zorvan::KeyFrame{Vec3d{i * 0.25, (i % 317) * 1.5, -(i % 101) * 0.75}, 0.0, Vec3d{0, 0, 1}, 0.0});
    children.push_back(node);
  }
  return children;
}

std::string workFolder() {
  const fs::path folder = fs::temp_directory_path() / ("scene-writer-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder.string();
}

void writeRun(const Zorvan::Vector<Reference<Zorvan::SceneNode>>& children, const std::string& path, unsigned workers) {
  Zorvan::WriteOptions options;
  Zorvan::OFStream stream{Zorvan::String(path)};
  Zorvan::writeModelRun(children, 0, stream, 1, options, workers);
  if (!stream.close()) throw std::runtime_error("could not write " + path);
}

void BM_SceneWriter(benchmark::State& state) {
  const Zorvan::Vector<Reference<Zorvan::SceneNode>> children = models();
  const std::string folder = workFolder();
  const std::string scene = folder + "/models.zvs";
  writeRun(children, scene, 1);
  const std::string bytes = readAllBytes(scene);
  // The plain write goes out from the kind of memory the writer's blocks of text are in (PlainFileIo.h).
  const LargeArrayBytes prepared(bytes);
  const unsigned workers = Zorvan::defaultModelRunWorkers();

  Spent threaded, oneThread, plain;
  uint64_t residentAfter = 0;
  int count = 0;
  for (auto _ : state) {
    // Each side first in turn, so that none always meets a warmer or a colder machine.
    for (int turn = 0; turn < 3; ++turn) {
      switch ((turn + count) % 3) {
        case 0: {
          const uint64_t before = PeakMemory::reset();
          const Spent spent = spentOn([&] { writeRun(children, scene, workers); });
          const uint64_t after = PeakMemory::reset();
          if (after > before) residentAfter = std::max(residentAfter, after - before);
          threaded.add(spent);
          state.SetIterationTime(spent.wall);
          break;
        }
        case 1: {
          const Spent spent = spentOn([&] { writeRun(children, scene, 1); });
          oneThread.add(spent);
          break;
        }
        default: {
          const Spent spent =
              spentOn([&] { writeBytesReplacing(folder + "/plain.zvs", prepared.data(), prepared.size()); });
          plain.add(spent);
        }
      }
    }
    ++count;
  }
  if (readAllBytes(scene) != bytes) state.SkipWithError("the threaded write differs from the one-thread write");
  fs::remove_all(folder);
  if (count == 0) return;
  auto& table = measurements();
  const auto keep = [&](const std::string& side, const Spent& spent) {
    table.at(kSubject, side + " wall").seconds = spent.wall / count;
    table.at(kSubject, side + " cpu").seconds = spent.cpu / count;
    table.at(kSubject, side + " cpu").bytes = bytes.size();
  };
  keep(kThreaded, threaded);
  keep(kOneThread, oneThread);
  keep(kPlain, plain);
  table.at(kSubject, "resident after").bytes = residentAfter;
  state.counters["workers"] = workers;
  state.counters["MB"] = double(bytes.size()) / 1e6;
}

void printTable() {
  const MeasurementTable& table = measurements();
  const auto wall = [&](const std::string& side) { return table.seconds(kSubject, side + " wall"); };
  const auto cpu = [&](const std::string& side) { return table.seconds(kSubject, side + " cpu"); };
  if (wall(kThreaded) <= 0.0 || wall(kOneThread) <= 0.0 || cpu(kOneThread) <= 0.0) return;
  std::printf("\nThe scene writer, %u model elements (%.1f MB), %u workers; both sides measured in this run.\n",
              kModels, double(table.find(kSubject, kPlain + " cpu")->bytes) / 1e6, Zorvan::defaultModelRunWorkers());
  std::printf("%-16s %12s %12s\n", "side", "wall ms", "CPU ms");
  for (const std::string& side : {kThreaded, kOneThread, kPlain})
    std::printf("%-16s %12.1f %12.1f\n", side.c_str(), wall(side) * 1e3, cpu(side) * 1e3);
  std::printf("Resident memory left after a threaded write: %.1f MB at most\n",
              double(table.find(kSubject, "resident after")->bytes) / 1e6);
  std::printf("%-52s %8.3f (>= 0.75)\n", "plain write / threaded write, wall", wall(kPlain) / wall(kThreaded));
  std::printf("%-52s %8.3f (>= 0.75)\n", "plain write / threaded write, CPU of all threads",
              cpu(kPlain) / cpu(kThreaded));
  std::printf("%-52s %8.3f (<= 1.2)\n", "CPU of the threaded write / one-thread write",
              cpu(kThreaded) / cpu(kOneThread));
  std::printf("%-52s %8.3f\n", "one-thread wall / threaded wall", wall(kOneThread) / wall(kThreaded));
  recordRatio("scene_writer_bench", "scene write 100k models plain/ours", wall(kPlain) / wall(kThreaded),
              "plain/ours wall >= 0.75");
  recordRatio("scene_writer_bench", "scene write 100k models plain/ours CPU", cpu(kPlain) / cpu(kThreaded),
              "plain/ours, CPU of all threads >= 0.75");
  recordRatio("scene_writer_bench", "scene write CPU threaded/one thread", cpu(kThreaded) / cpu(kOneThread),
              "CPU of all threads over the one-thread write <= 1.2");
  recordRatio("scene_writer_bench", "scene write one thread/threaded", wall(kOneThread) / wall(kThreaded),
              "wall time saved by the threads");
}

}  // namespace

BENCHMARK(BM_SceneWriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
