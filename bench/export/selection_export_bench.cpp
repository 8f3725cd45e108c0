// Exports documents holding one polygon object of N quads with N polygon selections (100, 1,000 and 10,000),
// each selection with a texture tag restricted to it, through the scene driver, and reports how the export time
// grows with the selection count (expected: linearly, so the time per selection stays flat). The run's table gets
// the time with 10,000 selections against that with 100 (100 is linear) twice: from each size measured alone, and
// side by side, where each round exports the 10,000-selection object once, then the 100-selection object five
// times to warm the caches again and twenty times timed, so that a change in the machine's speed (other tenants,
// another core) moves both sides alike. Alone, the small export repeats over data that stays in the core's own
// caches; side by side it runs about a fifth slower, the large export having passed in between. The run stops
// with an error when the scene's mesh does not hold N quads in N material groups.
//   selection_export_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseSelect.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/StringConversion.h"
#include "platform/host/TextureTag.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"

namespace {

std::string rowName(int64_t selections) { return std::to_string(selections) + " selections"; }

// A row of n unit quads; selection "S<i>" holds quad i, and a texture tag restricted to "S<i>" follows it.
PolygonObject* makeSelectedRow(LONG n) {
  PolygonObject* row = PolygonObject::Alloc(2 * (n + 1), n);
  row->SetName("Row");
  Vector* p = row->GetPoints();
  for (LONG x = 0; x <= n; ++x) {
    p[2 * x] = Vector(Real(x), 0.0f, 0.0f);
    p[2 * x + 1] = Vector(Real(x), 1.0f, 0.0f);
  }
  CPolygon* polygons = row->GetPolygons();
  for (LONG x = 0; x < n; ++x) polygons[x] = CPolygon{2 * x, 2 * x + 2, 2 * x + 3, 2 * x + 1};
  BaseTag* last = nullptr;
  for (LONG x = 0; x < n; ++x) {
    const String name = String("S") + LongToString(x);
    SelectionTag* selection = SelectionTag::Alloc(Tpolygonselection);
    selection->SetName(name);
    selection->GetBaseSelect()->Select(x);
    row->InsertTag(selection, last);
    TextureTag* texture = TextureTag::Alloc();
    texture->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, name);
    row->InsertTag(texture, selection);
    last = texture;
  }
  return row;
}

std::string sceneFile() {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base == '/' ? base : "/tmp") + "/zv_selection_export_bench/scene.zvs";
}

// One export of the document's objects through the scene driver: its seconds, and the quads and material
// groups of the last mesh made.
struct ExportRun {
  double seconds = 0.0;
  uint64_t quads = 0;
  uint64_t groups = 0;
};

ExportRun exportOnce(BaseDocument* document) {
  ExportContext context(document, Filename(sceneFile().c_str()), nullptr, 0, 640, 480, 0, 0, 0, 0);
  SceneExporter exporter;
  exporter.setContext(&context);
  ExportRun run;
  const auto start = std::chrono::steady_clock::now();
  Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const Reference<Zorvan::SceneNode>& node : root->getChildren()) {
    if (node->getType() != Zorvan::NODE_TYPE_MESH) continue;
    const Zorvan::Mesh& mesh = *static_cast<const Zorvan::SceneNodeMesh&>(*node).mesh;
    run.quads = mesh.quads.size();
    run.groups = mesh.used_materials.size();
  }
  return run;
}

// False, with the benchmark stopped, when the export did not make n quads in n groups.
bool checkRun(benchmark::State& state, const ExportRun& run, LONG n) {
  if (run.quads == uint64_t(n) && run.groups == uint64_t(n)) return true;
  state.SkipWithError(("expected " + std::to_string(n) + " quads in as many material groups, got " +
                       std::to_string(run.quads) + " quads in " + std::to_string(run.groups))
                          .c_str());
  return false;
}

void BM_ExportObjectWithSelections(benchmark::State& state) {
  const LONG n = LONG(state.range(0));
  HostHarness host;
  host.document()->InsertObject(makeSelectedRow(n), nullptr, nullptr);

  ExportRun last;
  Measurement& measurement = measurements().at(rowName(n), kOurs);
  measurement.items = uint64_t(n);
  timeIterations(state, measurement, nullptr, [&] {
    last = exportOnce(host.document());
    return last.seconds;
  });
  if (!checkRun(state, last, n)) return;
  state.SetComplexityN(n);
  state.counters["per_selection"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}

constexpr LONG kSmall = 100;
constexpr LONG kLarge = 10000;
constexpr int kSmallRunsPerRound = 20;
constexpr int kSmallWarmUps = 5;
const std::string kSideBySide = "10,000/100 side by side";

void BM_TenThousandAgainstHundredSideBySide(benchmark::State& state) {
  HostHarness host;
  host.document()->InsertObject(makeSelectedRow(kLarge), nullptr, nullptr);
  BaseDocument* small = BaseDocument::Alloc();
  small->InsertObject(makeSelectedRow(kSmall), nullptr, nullptr);

  double largeSeconds = 0.0, smallSeconds = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    // Each timed export starts from a trimmed heap, as every export timed by the other benchmarks does.
    malloc_trim(0);
    const ExportRun large = exportOnce(host.document());
    ExportRun run;
    for (int i = 0; i < kSmallWarmUps; ++i) run = exportOnce(small);  // the caches warm again after the large export
    double smallRound = 0.0;
    for (int i = 0; i < kSmallRunsPerRound; ++i) {
      malloc_trim(0);
      run = exportOnce(small);
      smallRound += run.seconds;
    }
    if (!checkRun(state, large, kLarge) || !checkRun(state, run, kSmall)) break;
    state.SetIterationTime(large.seconds);
    largeSeconds += large.seconds;
    smallSeconds += smallRound / kSmallRunsPerRound;
    ++rounds;
  }
  BaseDocument::Free(small);
  if (rounds == 0) return;
  measurements().at(kSideBySide, rowName(kLarge)).seconds = largeSeconds / rounds;
  measurements().at(kSideBySide, rowName(kSmall)).seconds = smallSeconds / rounds;
  state.counters["ratio"] = largeSeconds / smallSeconds;
}

// The export with 10,000 selections against that with 100, each size alone and side by side.
void printTable() {
  const auto report = [](double small, double large, const std::string& how) {
    if (small <= 0.0 || large <= 0.0) return;
    std::printf("\nOne object with 100 selections: %.3f ms; with 10,000: %.2f ms (%s); ratio %.1f (100 is linear)\n",
                small * 1e3, large * 1e3, how.c_str(), large / small);
    recordRatio("selection_export_bench", "10,000/100 polygon selections, " + how, large / small,
                "export time; <= 110 (100 is linear)");
  };
  report(measurements().seconds(rowName(kSmall), kOurs), measurements().seconds(rowName(kLarge), kOurs), "each alone");
  report(measurements().seconds(kSideBySide, rowName(kSmall)), measurements().seconds(kSideBySide, rowName(kLarge)),
         "side by side");
}

BENCHMARK(BM_ExportObjectWithSelections)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_TenThousandAgainstHundredSideBySide)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
