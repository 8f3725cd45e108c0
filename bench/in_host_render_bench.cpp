// The in-host render's own costs, beside plain references measured in the same run:
//   - one poll of the render loop without its 50 ms sleep (the host's clock is the fixed test clock, on which the
//     sleep passes at once), against the renderer calls one poll makes, made directly on a renderer of the same
//     scene: the difference is what the loop itself adds;
//   - the copy of a tonemapped 1920 x 1080 picture into the host's RGBA output buffer, in nanoseconds per pixel,
//     against one memcpy of the picture's bytes.
//   in_host_render_bench [--work=DIR] [--plugin=DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MeasurementTable.h"
#include "PluginBenchOptions.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/RenderOutput.h"
#include "platform/host/harness/DocumentRender.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/render/RenderBuffer.h"
#include "sdk/render/Renderer.h"
#include "sdk/render/UInt8Buffer.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/RenderSettingsIds.h"
#include "source/render/HostBufferCopy.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/SceneSetup.h"

namespace {

constexpr LONG kShortPolls = 100;
constexpr LONG kLongPolls = 1100;
const std::string kPoll = "render loop, one poll";
const std::string kCopy = "copy 1920x1080 into the host";

// A 1 x 1 picture keeps the stand-in's pass (18 x 18 master pixels) small beside the loop.
LONG renderPolls(BaseDocument* document, LONG polls) {
  findRenderSettings(document)->SetReal(ZORVAN_RS_HALT_SPP, Real(polls - 1));
  RenderSetup setup;
  setup.width = 1;
  setup.height = 1;
  setup.renderFlags = 0;
  DocumentRender render(document, setup);
  return render.Run();
}

// Our side: the difference of a long and a short render, per extra poll. The reference: the same renderer calls
// per poll on a renderer of the last render's scene (an editor render leaves it in the active render).
void BM_RenderLoopPoll(benchmark::State& state, BaseDocument* document) {
  double oursTotal = 0.0, plainTotal = 0.0;
  int runs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (renderPolls(document, kShortPolls) != 0) state.SkipWithError("the short render failed");
    const double shortSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    if (renderPolls(document, kLongPolls) != 0) state.SkipWithError("the long render failed");
    const double longSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perPoll = (longSeconds - shortSeconds) / double(kLongPolls - kShortPolls);

    Reference<Zorvan::SceneNodeRoot> root;
    {
      Zorvan::Lock lock(gActiveRenderMutex);
      root = gActiveRender.sceneRoot;
    }
    Reference<Zorvan::Renderer> renderer(new Zorvan::Renderer(gZorvanContext));
    Reference<Zorvan::RenderBuffer> buffer(new Zorvan::RenderBuffer(root));
    Reference<Zorvan::UInt8Buffer> picture(new Zorvan::UInt8Buffer());
    renderer->initialise(root, buffer, picture, Zorvan::Vector<Zorvan::String>());
    renderer->startRendering();
    Zorvan::Vector<LibraryReference<LibraryObject>> messages;
    start = std::chrono::steady_clock::now();
    for (LONG i = 0; i < kLongPolls - kShortPolls; ++i) {
      renderer->getMessages(messages);
      benchmark::DoNotOptimize(renderer->getRenderTime());
      benchmark::DoNotOptimize(renderer->getRenderTime());
      benchmark::DoNotOptimize(renderer->getSamplesPerPixel());
    }
    const double plainPerPoll = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                double(kLongPolls - kShortPolls);
    renderer->stopRendering();
    state.SetIterationTime(perPoll);
    oursTotal += perPoll;
    plainTotal += plainPerPoll;
    ++runs;
  }
  if (runs > 0) {
    measurements().at(kPoll, kOurs).seconds = oursTotal / runs;
    measurements().at(kPoll, kPlain).seconds = plainTotal / runs;
  }
}

void BM_CopyToHost(benchmark::State& state) {
  constexpr LONG width = 1920, height = 1080;
  RenderFrame frame;
  frame.xResolution = frame.cropWidth = width;
  frame.yResolution = frame.cropHeight = height;
  Reference<Zorvan::UInt8Buffer> picture(new Zorvan::UInt8Buffer());
  picture->getBitmap().resize(width, height, 3);
  for (uint64_t i = 0; i < uint64_t(width) * height * 3; ++i) picture->getData()[i] = static_cast<unsigned char>(i);
  OutputBuffer host(width, height, 4);
  std::vector<unsigned char> plainTarget(std::size_t(width) * height * 3);
  // Both rows first: the table may move its rows while it grows.
  measurements().at(kCopy, kOurs);
  Measurement& plain = measurements().at(kCopy, kPlain);
  Measurement& ours = measurements().at(kCopy, kOurs);
  ours.items = plain.items = uint64_t(width) * height;
  timeSideBySide(
      state, ours, [&] { benchmark::DoNotOptimize(copyToHostBuffer(&host, frame, picture.getPointer())); }, plain,
      [&] {
        std::memcpy(plainTarget.data(), picture->getData(), plainTarget.size());
        benchmark::ClobberMemory();
      });
}

void printRow(const std::string& what, double ours, double plain, const char* unit, double scale) {
  std::printf("%-52s %9.2f %-5s %9.2f %-5s %8.2f\n", what.c_str(), ours * scale, unit, plain * scale, unit,
              plain > 0.0 ? ours / plain : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const PluginBenchOptions options = initialisePluginBench(argc, argv, "in-host-render", ZV_PLUGIN_FOLDER);
  // The export's private folders go to the work folder too.
  ::setenv("TMPDIR", options.work.c_str(), 1);

  HostHarness host;
  PluginSession session(options.plugin);
  if (!session.started()) {
    std::fprintf(stderr, "in_host_render_bench: %s\n", session.error().c_str());
    return 1;
  }
  BaseDocument* document = host.document();
  addRenderSettings(document, 1, 1, nullptr, ZORVAN_RS_SCENE_UNIT_M);
  benchmark::RegisterBenchmark("RenderLoopPoll", BM_RenderLoopPoll, document)->UseManualTime()->Iterations(5);
  benchmark::RegisterBenchmark("CopyToHost", BM_CopyToHost)->UseManualTime();
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nSide by side, both sides measured in this run.\n");
  std::printf("%-52s %15s %15s %8s\n", "what", "ours", "plain", "ratio");
  const double pixels = 1920.0 * 1080.0;
  const double poll = measurements().seconds(kPoll, kOurs), pollPlain = measurements().seconds(kPoll, kPlain);
  const double copy = measurements().seconds(kCopy, kOurs), copyPlain = measurements().seconds(kCopy, kPlain);
  printRow(kPoll + " (plain: its renderer calls)", poll, pollPlain, "us", 1e6);
  printRow(kCopy + " (plain: memcpy)", copy / pixels, copyPlain / pixels, "ns/px", 1e9);
  if (pollPlain > 0.0)
    recordRatio("in_host_render_bench", kPoll, poll / pollPlain, "loop/its renderer calls, the loop's own share");
  if (copyPlain > 0.0) recordRatio("in_host_render_bench", kCopy, copy / copyPlain, "copy/memcpy of the picture");
  {
    Zorvan::Lock lock(gActiveRenderMutex);
    gActiveRender.reset();
  }
  benchmark::Shutdown();
  return 0;
}
