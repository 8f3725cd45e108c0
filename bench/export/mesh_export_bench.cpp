// Exports documents holding one polygon object of 10^4, 10^5 and 10^6 quads (a square grid with a texture tag
// in UVW projection and two polygon selections, so there are three material groups) through the scene driver, with the corner and with the welded
// mesh builder, and reports how the export time grows with the quad count (expected: linearly): for each
// builder, the time per quad with 10^6 against that with 10^4, and the quads per second with 10^6 against five
// million, go to the run's table of ratios. The run stops with an error when the scene does not hold one mesh
// of that many quads.
//   mesh_export_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>

#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/BaseSelect.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/DocumentBuilding.h"

namespace {

const char* builderName(LONG noMerge) { return noMerge ? "welded builder" : "corner builder"; }

std::string rowName(LONG noMerge, int64_t quads) {
  return std::string(builderName(noMerge)) + " " + std::to_string(quads);
}

// A grid of side x side unit quads in the xy plane, each with uv coordinates over its own cell of the grid;
// the first row forms the selection "Edge", every tenth row the selection "Stripes".
PolygonObject* makeSelectedGrid(LONG side) {
  PolygonObject* grid = makeGrid(side, [side](Real u, Real v) { return Vector(u * Real(side), v * Real(side), 0.0f); });
  SelectionTag* edge = SelectionTag::Alloc(Tpolygonselection);
  edge->SetName("Edge");
  edge->GetSelection()->SelectAll(0, side - 1);
  appendTag(grid, edge);
  SelectionTag* stripes = SelectionTag::Alloc(Tpolygonselection);
  stripes->SetName("Stripes");
  for (LONG y = 0; y < side; y += 10) stripes->GetSelection()->SelectAll(y * side, y * side + side - 1);
  appendTag(grid, stripes);
  appendTag(grid, TextureTag::Alloc());
  return grid;
}

void exportGrid(benchmark::State& state, LONG noMerge) {
  const int64_t quads = state.range(0);
  const LONG side = LONG(std::lround(std::sqrt(double(quads))));
  HostHarness host;
  host.document()->InsertObject(makeSelectedGrid(side), nullptr, nullptr);
  const testsupport::TemporaryFolder folder("zv_mesh_export_bench");
  const std::string scene = folder / "scene.zvs";

  uint64_t exportedQuads = 0;
  int64_t meshes = 0;
  Measurement& measurement = measurements().at(rowName(noMerge, quads), kOurs);
  measurement.items = uint64_t(side) * uint64_t(side);
  timeIterations(state, measurement, nullptr, [&] {
    ExportContext context(host.document(), Filename(scene.c_str()), nullptr, 0, 640, 480, 0, noMerge, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    const auto start = std::chrono::steady_clock::now();
    Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    meshes = 0;
    for (const Reference<Zorvan::SceneNode>& node : root->getChildren()) {
      if (node->getType() != Zorvan::NODE_TYPE_MESH) continue;
      ++meshes;
      exportedQuads = static_cast<const Zorvan::SceneNodeMesh&>(*node).mesh->quads.size();
    }
    return seconds;
  });
  if (meshes != 1 || exportedQuads != uint64_t(side) * uint64_t(side)) {
    state.SkipWithError(("expected one mesh of " + std::to_string(side * side) + " quads, got " +
                         std::to_string(meshes) + " meshes, " + std::to_string(exportedQuads) + " quads")
                            .c_str());
    return;
  }
  state.SetComplexityN(int64_t(side) * side);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_ExportGridCornerBuilder(benchmark::State& state) { exportGrid(state, 0); }
void BM_ExportGridWeldedBuilder(benchmark::State& state) { exportGrid(state, 1); }

// Per builder: the time per quad with 10^6 quads against that with 10^4, and the rate with 10^6 against five
// million quads a second.
void printTable() {
  std::printf("\n");
  for (LONG noMerge : {0, 1}) {
    const Measurement* small = measurements().find(rowName(noMerge, 10000), kOurs);
    const Measurement* large = measurements().find(rowName(noMerge, 1000000), kOurs);
    if (!small || !large || small->seconds <= 0.0 || large->seconds <= 0.0) continue;
    const double perSmall = small->seconds / double(small->items);
    const double perLarge = large->seconds / double(large->items);
    const double rate = 1.0 / perLarge;
    std::printf("%s: %.1f ns per quad with 10^4, %.1f ns with 10^6 (ratio %.3f); %.2f M quads/s\n",
                builderName(noMerge), perSmall * 1e9, perLarge * 1e9, perLarge / perSmall, rate / 1e6);
    recordRatio("mesh_export_bench", std::string(builderName(noMerge)) + " per quad 1e6/1e4", perLarge / perSmall,
                "time per quad; <= 1.1");
    recordRatio("mesh_export_bench", std::string(builderName(noMerge)) + " 1e6 quads/s / 5M", rate / 5e6,
                "rate against 5 M quads/s; >= 1");
  }
}

BENCHMARK(BM_ExportGridCornerBuilder)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ExportGridWeldedBuilder)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
