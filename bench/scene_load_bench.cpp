// Loading a whole scene back: the scene of 100,000 model nodes of the export road (one small object and 99,999
// instances of it), exported once through the plug-in, then loaded with the scene loader, side by side with a
// plain read of the same file, with pugixml parsing it into its DOM, and with the TinyXML parse the loader starts
// with. Prints the side-by-side table after Google Benchmark's report.
//   scene_load_bench [--work=<folder>] [--plugin=<plug-in folder>] [benchmark options]
// The work folder (default "scene-load" beside the program) receives the exported scene.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "GridDocument.h"
#include "MeasurementTable.h"
#include "PluginBenchOptions.h"
#include "PlainFileIo.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/WholeSceneLoader.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/SceneExport.h"
#include "utils/ZorvanXMLDoc.h"

namespace {

namespace fs = std::filesystem;

const std::string kSubject = "100k models";
const std::string kPugixml = "pugixml";
const std::string kTinyXml = "TinyXML";

struct Scene {
  std::string path;
  std::string settingsFolder;
  uint64_t nodes = 0;
};

// Exports the export road's scene of 100,000 model nodes into the work folder, and an inifile.xml that sets
// nothing for the loader.
Scene exportScene(const std::string& work) {
  Scene scene;
  const std::string folder = work + "/models";
  fs::remove_all(folder);
  fs::create_directories(folder);
  scene.path = folder + "/scene.zvs";
  BaseDocument* document = makeGridDocument(2, 99999);
  const ExportResult result = exportFrame(document, scene.path);
  BaseDocument::Free(document);
  scene.nodes = result.counts.nodes;
  scene.settingsFolder = work + "/settings";
  fs::create_directories(scene.settingsFolder);
  writeBytesReplacing(scene.settingsFolder + "/inifile.xml", "<config><renderer_settings/></config>");
  return scene;
}

// The loader against the plain read, in turns.
void BM_LoadScene(benchmark::State& state, const Scene& scene) {
  // Both rows exist before either is held: making a row may move the others.
  measurements().at(kSubject, kPlain);
  Measurement& ours = measurements().at(kSubject, kOurs);
  Measurement& plain = measurements().at(kSubject, kPlain);
  ours.items = scene.nodes;
  ours.bytes = plain.bytes = fs::file_size(scene.path);
  const Zorvan::SceneParser::ParseDirectories directories{Zorvan::String(fs::path(scene.path).parent_path().string()),
                                                          Zorvan::String(scene.settingsFolder)};
  timeSideBySide(
      state, ours,
      [&] {
        Zorvan::SceneParserContext context;
        try {
          const Reference<Zorvan::SceneNodeRoot> root =
              Zorvan::SceneParser::loadScene(context, Zorvan::String(scene.path), directories, Zorvan::String());
          benchmark::DoNotOptimize(root->getChildren().size());
        } catch (const Zorvan::SceneParserExcep& e) {
          state.SkipWithError(e.message.toStdString().c_str());
        }
      },
      plain, [&] { benchmark::DoNotOptimize(readAllBytes(scene.path).size()); });
}

void BM_PugixmlParse(benchmark::State& state, const Scene& scene) {
  timeIterations(
      state, measurements().at(kSubject, kPugixml), [] {},
      [&] {
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_file(scene.path.c_str());
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(doc.first_child());
        return -1.0;
      });
}

// The parse alone that the loader starts with, to tell it from the building of the nodes.
void BM_TinyXmlParse(benchmark::State& state, const Scene& scene) {
  timeIterations(
      state, measurements().at(kSubject, kTinyXml), [] {},
      [&] {
        ZorvanXMLDoc doc(scene.path);
        benchmark::DoNotOptimize(doc.getRootElement());
        return -1.0;
      });
}

void printTable() {
  const Measurement* ours = measurements().find(kSubject, kOurs);
  if (!ours || ours->seconds <= 0.0) return;
  std::printf("\nSide by side, all measured in this run (means per load of the whole scene: %.1f MB, %llu nodes).\n",
              double(ours->bytes) / 1e6, static_cast<unsigned long long>(ours->items));
  std::printf("%-32s %12s %16s\n", "", "time", "loadScene ratio");
  std::printf("%-32s %9.1f ms\n", "loadScene (with the mesh file)", ours->seconds * 1e3);
  const std::pair<std::string, std::string> references[] = {{kPlain, "plain read of the bytes"},
                                                            {kPugixml, "pugixml DOM parse of the file"},
                                                            {kTinyXml, "its TinyXML parse alone"}};
  for (const auto& [side, what] : references) {
    const double seconds = measurements().seconds(kSubject, side);
    if (seconds <= 0.0) continue;
    const double ratio = ours->seconds / seconds;
    std::printf("%-32s %9.1f ms %15.1fx\n", what.c_str(), seconds * 1e3, ratio);
    recordRatio("scene_load_bench", "100k-model scene loadScene/" + side, ratio,
                "the loader also builds the scene graph and loads the mesh file; lower is better");
  }
  std::printf("The loader parses with TinyXML, builds a node per element, resolves names and merges the settings.\n");
}
}  // namespace

int main(int argc, char** argv) {
  const PluginBenchOptions options = initialisePluginBench(argc, argv, "scene-load", ZV_PLUGIN_FOLDER);
  const std::string& work = options.work;

  HostHarness host;
  PluginSession session(options.plugin);
  if (!session.started()) {
    std::fprintf(stderr, "scene_load_bench: %s\n", session.error().c_str());
    return 1;
  }
  Scene scene;
  try {
    scene = exportScene(work);
  } catch (const ExportFailure& failure) {
    std::fprintf(stderr, "scene_load_bench: %s\n", failure.what());
    return 1;
  }
  benchmark::RegisterBenchmark("LoadScene/100k_models", BM_LoadScene, scene)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(5);
  benchmark::RegisterBenchmark("PugixmlParse/100k_models", BM_PugixmlParse, scene)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("TinyXmlParse/100k_models", BM_TinyXmlParse, scene)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RunSpecifiedBenchmarks();
  printTable();
  benchmark::Shutdown();
  return 0;
}
