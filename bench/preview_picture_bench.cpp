// The preview ray caster on growing meshes: seconds to reduce a scene graph of 10^4, 10^5 and 10^6 triangles to
// the preview's scene with its hierarchy, and to draw a 640 x 480 picture of it (one sample per pixel, sun and one
// emitter with shadow rays) on one thread and on eight. Ends with a table of the seconds and of each size's
// drawing time against the smallest's, all measured in this run.
//   preview_picture_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "platform/preview/PreviewRenderer.h"
#include "platform/preview/PreviewSceneBuilder.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "tests/support/SmallScenes.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;

std::string subjectOf(int64_t triangles) { return "640x480 " + std::to_string(triangles) + " triangles"; }

// A bumpy grid filling most of the view, a small emitter in front of it and the sun.
Reference<Zorvan::SceneNodeRoot> gridScene(int64_t triangles) {
  Reference<Zorvan::SceneNodeRoot> root =
      testsupport::sceneWithCamera({0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, 60.0, kWidth, kHeight);
  testsupport::addGrid(*root, static_cast<uint64_t>(triangles), 3.0,
                       testsupport::addDiffuseMaterial(*root, {0.6, 0.5, 0.4}));
  testsupport::addSquare(*root, {-0.5, 2.0, 0.5}, 0.2, {0.0, 1.0, 0.0},
                         testsupport::addDiffuseMaterial(*root, {0.0, 0.0, 0.0}, {1.0, 0.9, 0.8}));
  Reference<Zorvan::SceneNodeBackgroundSettings> background(new Zorvan::SceneNodeBackgroundSettings());
  Reference<Zorvan::SunSkyMaterial> sun(new Zorvan::SunSkyMaterial());
  sun->sundir = {0.3, -1.0, 1.0};
  background->background_material = sun;
  root->addChild(background);
  return root;
}

void BM_BuildPreview(benchmark::State& state) {
  const Reference<Zorvan::SceneNodeRoot> root = gridScene(state.range(0));
  Measurement& m = measurements().at(subjectOf(state.range(0)), "build");
  timeIterations(state, m, nullptr, [&] {
    const Preview::PreviewRenderer renderer(Preview::buildPreviewScene(*root, kWidth, kHeight));
    benchmark::DoNotOptimize(renderer.scene().triangles.data());
    return -1.0;
  });
}

void BM_DrawPreview(benchmark::State& state) {
  const Reference<Zorvan::SceneNodeRoot> root = gridScene(state.range(0));
  const Preview::PreviewRenderer renderer(Preview::buildPreviewScene(*root, kWidth, kHeight));
  const auto threads = static_cast<unsigned>(state.range(1));
  Measurement& m = measurements().at(subjectOf(state.range(0)), "draw " + std::to_string(threads));
  m.items = uint64_t{kWidth} * kHeight;
  timeIterations(state, m, nullptr, [&] {
    benchmark::DoNotOptimize(renderer.renderPicture(1, threads).data());
    return -1.0;
  });
}

void printTable() {
  const MeasurementTable& table = measurements();
  const std::string smallest = subjectOf(10000);
  std::printf("\nPreview of a 640x480 picture (seconds; the machine may be shared):\n");
  std::printf("  %-28s %10s %12s %12s %16s\n", "scene", "build", "draw 1 th.", "draw 8 th.", "draw / 10^4");
  for (int64_t triangles : {10000, 100000, 1000000}) {
    const std::string subject = subjectOf(triangles);
    const double single = table.seconds(subject, "draw 1");
    const double base = table.seconds(smallest, "draw 1");
    const double ratio = base > 0.0 ? single / base : 0.0;
    std::printf("  %-28s %10.3f %12.3f %12.3f %16.2f\n", subject.c_str(), table.seconds(subject, "build"), single,
                table.seconds(subject, "draw 8"), ratio);
    if (triangles != 10000)
      recordRatio("preview_picture_bench", "draw " + std::to_string(triangles) + "/10^4 triangles", ratio,
                  "drawing time against 100 times fewer triangles; ~log growth, far below the triangle ratio");
  }
}

}  // namespace

BENCHMARK(BM_BuildPreview)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DrawPreview)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
