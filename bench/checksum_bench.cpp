// The CRC-32 that names a mesh file, measured in one run: the checksum of a 10^6-quad mesh (the 68 MB an export
// of such an object writes) with the thread runner's threads and in a process held to one processor, beside a
// plain read of the same bytes (a sum of their words on one thread). Each side's wall time and the process's
// CPU time (every thread's) are taken around it, in turns, so the table says what the checksum costs over merely
// reading its bytes, and what the threads cost in CPU for what they save in time.
//   checksum_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <sched.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "MeasurementTable.h"
#include "SpentTime.h"
#include "RatioSummary.h"
#include "sdk/scene/Mesh.h"
#include "utils/threads/ThreadRunner.h"

namespace {

const std::string kSubject = "mesh checksum, 10^6 quads";
const std::string kThreaded = "threaded";
const std::string kOneThread = "one thread";

// A gently waved grid of 1000 x 1000 quads with a normal and a uv pair per vertex, as the export builds it.
void buildQuadGrid(Zorvan::Mesh& mesh) {
  constexpr uint32_t side = 1000, row = side + 1;
  mesh.setMaxNumUVMappings(1);
  mesh.addUsedMaterial(Zorvan::String("default0"));
  Zorvan::Vector<Vec2f> uv;
  uv.resize(1);
  for (uint32_t j = 0; j < row; ++j)
    for (uint32_t i = 0; i < row; ++i) {
      const float u = float(i) / float(side), v = float(j) / float(side);
      mesh.addVertexWithNormal(Vec3f{u, v, 0.02f * u * v}, Vec3f{-0.6f * u, 0.3f, 1.0f});
      uv[0] = Vec2f{u, v};
      mesh.addUVs(uv);
    }
  for (uint32_t j = 0; j < side; ++j)
    for (uint32_t i = 0; i < side; ++i) {
      const uint32_t a = j * row + i;
      const uint32_t corners[4] = {a, a + 1, a + row + 1, a + row};
      mesh.addQuad(corners, corners, 0);
    }
  mesh.endOfModel();
}

// A plain read as fast as the memory gives it: 16-byte words added in four lanes, the last few bytes by the word.
template <class T>
uint64_t sumOfWords(const Zorvan::Vector<T>& values) {
  const char* at = reinterpret_cast<const char*>(values.data());
  const uint64_t bytes = uint64_t(values.size()) * sizeof(T);
  __m128i lanes[4] = {};
  uint64_t i = 0;
  for (; i + 64 <= bytes; i += 64)
    for (int k = 0; k < 4; ++k)
      lanes[k] = _mm_add_epi64(lanes[k], _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + 16 * k)));
  uint64_t sum = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, at + i, 8);
    sum += word;
  }
  const __m128i all = _mm_add_epi64(_mm_add_epi64(lanes[0], lanes[1]), _mm_add_epi64(lanes[2], lanes[3]));
  return sum + uint64_t(_mm_cvtsi128_si64(all)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
}

// The checksum's bytes read plainly: the arrays that make up nearly all of them.
uint64_t plainRead(const Zorvan::Mesh& mesh) {
  return sumOfWords(mesh.verts) + sumOfWords(mesh.normals) + sumOfWords(mesh.uv_pairs) + sumOfWords(mesh.quads);
}

// The checksum in this process held to the processor it runs on, so the thread runner takes one thread; the
// process's processors are given back after.
uint32_t checksumOnOneProcessor(const Zorvan::Mesh& mesh, uint64_t& bytes) {
  cpu_set_t all, one;
  if (sched_getaffinity(0, sizeof all, &all) != 0) throw std::runtime_error("cannot read the processor mask");
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) throw std::runtime_error("cannot hold to one processor");
  const uint32_t crc = mesh.computeChecksum(bytes);
  sched_setaffinity(0, sizeof all, &all);
  return crc;
}

void BM_MeshChecksum(benchmark::State& state) {
  Zorvan::Mesh mesh;
  buildQuadGrid(mesh);
  uint64_t bytes = 0;
  const uint32_t expected = mesh.computeChecksum(bytes);

  Spent threaded, oneThread, plain;
  bool same = true;
  int count = 0;
  for (auto _ : state) {
    // Each side first in turn, so that none always meets a warmer or a colder machine.
    for (int turn = 0; turn < 3; ++turn) {
      switch ((turn + count) % 3) {
        case 0: {
          uint32_t crc = 0;
          const Spent spent = spentOn([&] { crc = mesh.computeChecksum(bytes); });
          same = same && crc == expected;
          threaded.add(spent);
          state.SetIterationTime(spent.wall);
          break;
        }
        case 1: {
          uint32_t crc = 0;
          const Spent spent = spentOn([&] { crc = checksumOnOneProcessor(mesh, bytes); });
          same = same && crc == expected;
          oneThread.add(spent);
          break;
        }
        default: {
          uint64_t sum = 0;
          const Spent spent = spentOn([&] { sum = plainRead(mesh); });
          benchmark::DoNotOptimize(sum);
          plain.add(spent);
        }
      }
    }
    ++count;
  }
  if (!same) state.SkipWithError("a checksum differs from the first one");
  if (count == 0) return;
  auto& table = measurements();
  const auto keep = [&](const std::string& side, const Spent& spent) {
    table.at(kSubject, side + " wall").seconds = spent.wall / count;
    table.at(kSubject, side + " cpu").seconds = spent.cpu / count;
    table.at(kSubject, side + " cpu").bytes = bytes;
  };
  keep(kThreaded, threaded);
  keep(kOneThread, oneThread);
  keep(kPlain, plain);
  state.counters["processors"] = usefulRunnerThreads();
  state.counters["MB"] = double(bytes) / 1e6;
}

void printTable() {
  const MeasurementTable& table = measurements();
  const auto wall = [&](const std::string& side) { return table.seconds(kSubject, side + " wall"); };
  const auto cpu = [&](const std::string& side) { return table.seconds(kSubject, side + " cpu"); };
  if (cpu(kThreaded) <= 0.0 || cpu(kOneThread) <= 0.0 || cpu(kPlain) <= 0.0) return;
  std::printf("\nThe mesh checksum of %.1f MB, %u processors to run on; all sides measured in this run.\n",
              double(table.find(kSubject, kPlain + " cpu")->bytes) / 1e6, usefulRunnerThreads());
  std::printf("%-16s %12s %12s %12s\n", "side", "wall ms", "CPU ms", "GB/CPU-s");
  const double bytes = double(table.find(kSubject, kPlain + " cpu")->bytes);
  for (const std::string& side : {kThreaded, kOneThread, kPlain})
    std::printf("%-16s %12.2f %12.2f %12.2f\n", side.c_str(), wall(side) * 1e3, cpu(side) * 1e3,
                bytes / cpu(side) / 1e9);
  std::printf("%-52s %8.3f\n", "plain read / one-thread checksum, CPU", cpu(kPlain) / cpu(kOneThread));
  std::printf("%-52s %8.3f\n", "plain read / threaded checksum, CPU of all threads", cpu(kPlain) / cpu(kThreaded));
  std::printf("%-52s %8.3f\n", "CPU of the threaded checksum / one-thread one", cpu(kThreaded) / cpu(kOneThread));
  std::printf("%-52s %8.3f\n", "one-thread wall / threaded wall", wall(kOneThread) / wall(kThreaded));
  recordRatio("checksum_bench", "mesh checksum plain read/one thread CPU", cpu(kPlain) / cpu(kOneThread),
              "a plain read of the bytes over the checksum's CPU, higher is better");
  recordRatio("checksum_bench", "mesh checksum plain read/threaded CPU", cpu(kPlain) / cpu(kThreaded),
              "the same over the CPU of all the checksum's threads");
  recordRatio("checksum_bench", "mesh checksum one thread/threaded wall", wall(kOneThread) / wall(kThreaded),
              "wall time saved by the threads");
}

}  // namespace

BENCHMARK(BM_MeshChecksum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
