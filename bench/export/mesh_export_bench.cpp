// Exports documents holding one polygon object of 10^4, 10^5 and 10^6 quads (a square grid with a texture tag
// in UVW projection and two polygon selections, so there are three material groups) through the scene driver, with the corner and with the welded
// mesh builder, and reports how the export time grows with the quad count (expected: linearly). The run stops
// with an error when the scene does not hold one mesh of that many quads.
//   mesh_export_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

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
  for (auto _ : state) {
    ExportContext context(host.document(), Filename(scene.c_str()), nullptr, 0, 640, 480, 0, noMerge, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
    state.PauseTiming();
    meshes = 0;
    for (const Reference<Zorvan::SceneNode>& node : root->getChildren()) {
      if (node->getType() != Zorvan::NODE_TYPE_MESH) continue;
      ++meshes;
      exportedQuads = static_cast<const Zorvan::SceneNodeMesh&>(*node).mesh->quads.size();
    }
    root = Reference<Zorvan::SceneNodeRoot>();
    state.ResumeTiming();
  }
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

BENCHMARK(BM_ExportGridCornerBuilder)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ExportGridWeldedBuilder)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
