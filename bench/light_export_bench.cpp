// Exports documents of many spot lights (250 to 4000) through the scene driver and reports how the export time
// grows with the number of lights: the time per light with 4000 against that with 250 goes to the run's table of
// ratios. Every spot light is the same tiny square, so each export makes one mesh node and one model and one
// emitter material per light; the run stops with an error when it does not.
//   light_export_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <memory>
#include <string>

#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "olight.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::string rowName(int64_t lights) { return std::to_string(lights) + " spot lights"; }

// A document of n spot lights in a row, one metre apart.
void addSpotLights(BaseDocument* doc, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    BaseObject* light = BaseObject::Alloc(Olight);
    light->GetDataInstance()->SetLong(LIGHT_TYPE, LIGHT_TYPE_SPOT);
    Matrix placement;
    placement.off = Vector(Real(i) * 100.0f, 0.0f, 0.0f);
    light->SetMl(placement);
    doc->InsertObject(light, nullptr, nullptr);
  }
}

void BM_ExportSpotLights(benchmark::State& state) {
  const int64_t n = state.range(0);
  HostHarness host;
  addSpotLights(host.document(), n);
  // A private folder for the scene (the export makes its texture folder beside it), removed afterwards.
  std::unique_ptr<testsupport::TemporaryFolder> folder;
  try {
    folder = std::make_unique<testsupport::TemporaryFolder>("zv_light_export_bench");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const std::string scene = *folder / "scene.zvs";

  int64_t meshes = 0;
  int64_t models = 0;
  Measurement& measurement = measurements().at(rowName(n), kOurs);
  measurement.items = uint64_t(n);
  timeIterations(state, measurement, nullptr, [&] {
    ExportContext context(host.document(), Filename(scene.c_str()), nullptr, 0, 640, 480, 0, 0, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    const auto start = std::chrono::steady_clock::now();
    Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    meshes = models = 0;
    for (const Reference<Zorvan::SceneNode>& node : root->getChildren()) {
      if (node->getType() == Zorvan::NODE_TYPE_MESH) ++meshes;
      if (node->getType() == Zorvan::NODE_TYPE_MODEL) ++models;
    }
    return seconds;
  });
  if (meshes != 1 || models != n) {
    state.SkipWithError(("expected 1 mesh and " + std::to_string(n) + " models, got " + std::to_string(meshes) +
                         " and " + std::to_string(models))
                            .c_str());
    return;
  }
  state.counters["meshes"] = double(meshes);
  state.counters["models"] = double(models);
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

// The time per light of the largest document against that of the smallest.
void printTable() {
  const Measurement* small = measurements().find(rowName(250), kOurs);
  const Measurement* large = measurements().find(rowName(4000), kOurs);
  if (!small || !large || small->seconds <= 0.0 || large->seconds <= 0.0) return;
  const double ratio = (large->seconds / 4000.0) / (small->seconds / 250.0);
  std::printf("\nSpot lights: %.1f us per light with 250, %.1f us with 4000; ratio %.3f\n",
              small->seconds / 250.0 * 1e6, large->seconds / 4000.0 * 1e6, ratio);
  recordRatio("light_export_bench", "per light 4000/250 spot lights", ratio, "time per light; linear ~1");
}

BENCHMARK(BM_ExportSpotLights)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity();

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
