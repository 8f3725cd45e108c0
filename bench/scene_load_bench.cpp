// Loading a whole scene back: the scene of 100,000 model nodes of the export road (one small object and 99,999
// instances of it), exported once through the plug-in, then loaded with the scene loader, side by side with a
// plain read of the same file, with pugixml parsing it into its DOM, and with the TinyXML parse the loader starts
// with. Then scenes of 10,000 and 100,000 spheres, loaded side by side with TinyXML's own load of the same file
// into its tree: the loader's peak memory against the tree's, and how the load time grows with the scene; and the
// 100,000 spheres again with uids that all share one bucket of the root's uid table, against the spread ones. Prints
// the side-by-side tables after Google Benchmark's report.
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
#include "utils/xml/ZorvanXMLDoc.h"

namespace {

namespace fs = std::filesystem;

const std::string kSubject = "100k models";
const std::string kPugixml = "pugixml";
const std::string kTinyXml = "TinyXML";
const std::string kTinyXmlTree = "TinyXML tree";
const std::vector<uint64_t> sphereCounts = {10000, 100000};
// The 100k spheres again with uids that are multiples of 16,384: all of them share bucket 0 of the root's child
// uid table, which places a uid in bucket uid modulo the bucket count and has at most 16,384 buckets here.
const std::string kCrowdedUids = "100k spheres, uids in one bucket";
constexpr uint64_t kCrowdedUidStride = 16384;

std::string sphereSubject(uint64_t count) { return std::to_string(count / 1000) + "k spheres"; }

struct Scene {
  std::string subject;
  std::string path;
  std::string settingsFolder;
  uint64_t nodes = 0;
};

// Exports the export road's scene of 100,000 model nodes into the work folder, and an inifile.xml that sets
// nothing for the loader.
Scene exportScene(const std::string& work) {
  Scene scene;
  scene.subject = kSubject;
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

// One load of the whole scene with the scene loader; a failure ends the benchmark with its message.
void loadOnce(benchmark::State& state, const Scene& scene) {
  const Zorvan::SceneParser::ParseDirectories directories{Zorvan::String(fs::path(scene.path).parent_path().string()),
                                                          Zorvan::String(scene.settingsFolder)};
  Zorvan::SceneParserContext context;
  try {
    const Reference<Zorvan::SceneNodeRoot> root =
        Zorvan::SceneParser::loadScene(context, Zorvan::String(scene.path), directories, Zorvan::String());
    benchmark::DoNotOptimize(root->getChildren().size());
  } catch (const Zorvan::SceneParserExcep& e) {
    state.SkipWithError(e.message.toStdString().c_str());
  }
}

// The loader against the plain read, in turns.
void BM_LoadScene(benchmark::State& state, const Scene& scene) {
  // Both rows exist before either is held: making a row may move the others.
  measurements().at(scene.subject, kPlain);
  Measurement& ours = measurements().at(scene.subject, kOurs);
  Measurement& plain = measurements().at(scene.subject, kPlain);
  ours.items = scene.nodes;
  ours.bytes = plain.bytes = fs::file_size(scene.path);
  timeSideBySide(
      state, ours, [&] { loadOnce(state, scene); }, plain,
      [&] { benchmark::DoNotOptimize(LargeArrayBytes::readFile(scene.path).size()); });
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

// A scene of count spheres (and the one material they use), each as the exporter writes a sphere, with uids 2,
// 3, 4, ... or, given a uid stride, with uids that are all multiples of it.
Scene writeSphereScene(const std::string& work, const Scene& models, uint64_t count, uint64_t uidStride = 0) {
  Scene scene;
  scene.subject = uidStride ? kCrowdedUids : sphereSubject(count);
  scene.path = work + "/spheres-" + std::to_string(count) + (uidStride ? "-crowded" : "") + ".zvs";
  scene.settingsFolder = models.settingsFolder;
  scene.nodes = count + 1;
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene>\n\t<material>\n\t\t<uid>1</uid>\n\t\t<name>default"
      "</name>\n\t\t<null_material>\n\t\t</null_material>\n\t</material>\n";
  for (uint64_t i = 0; i < count; ++i)
    xml += "\t<sphere>\n\t\t<uid>" + std::to_string(uidStride ? (i + 1) * uidStride : i + 2) +
           "</uid>\n\t\t<name>Sphere." + std::to_string(i) +
           "</name>\n\t\t<keyframe>\n\t\t\t<time>0</time>\n\t\t\t<pos>" + std::to_string(i % 100) + " " +
           std::to_string(i / 100 % 100) + " " + std::to_string(i / 10000) +
           "</pos>\n\t\t\t<rotation_quaternion>\n\t\t\t\t<axis>0 1 0</axis>\n\t\t\t\t<angle>0</angle>\n"
           "\t\t\t</rotation_quaternion>\n\t\t</keyframe>\n\t\t<radius>0.5</radius>\n\t\t<material_uid>1"
           "</material_uid>\n\t</sphere>\n";
  writeBytesReplacing(scene.path, xml + "</scene>\n");
  return scene;
}

// The loader alone, timed by the CPU time of its thread (it loads on one).
void BM_LoadSpheres(benchmark::State& state, const Scene& scene) {
  Measurement& ours = measurements().at(scene.subject, kOurs);
  ours.items = scene.nodes;
  ours.bytes = fs::file_size(scene.path);
  timeIterations(
      state, ours, [] {},
      [&] {
        const double start = threadCpuSeconds();
        loadOnce(state, scene);
        return threadCpuSeconds() - start;
      });
}

// TinyXML's own load of the file into its tree, the least a load that starts from that tree can hold; timed as
// the loader is.
void BM_TinyXmlTree(benchmark::State& state, const Scene& scene) {
  ZorvanXMLDoc::keepTextWhiteSpace();
  timeIterations(
      state, measurements().at(scene.subject, kTinyXmlTree), [] {},
      [&] {
        const double start = threadCpuSeconds();
        TiXmlDocument doc;
        if (!doc.LoadFile(scene.path)) state.SkipWithError(doc.ErrorDesc());
        benchmark::DoNotOptimize(doc.FirstChildElement());
        return threadCpuSeconds() - start;
      });
}

void printSphereTable() {
  std::printf(
      "\nScenes of spheres, all measured in this run (means per load in CPU time of the loading thread; peak: the "
      "largest rise of resident memory "
      "in one load).\n");
  std::printf("%-14s %12s %12s %12s %12s %14s\n", "scene", "loadScene", "peak", "TinyXML tree", "peak", "memory ratio");
  const Measurement* smallest = nullptr;
  const Measurement* smallestTree = nullptr;
  uint64_t smallestCount = 0;
  for (const uint64_t count : sphereCounts) {
    const Measurement* ours = measurements().find(sphereSubject(count), kOurs);
    const Measurement* tree = measurements().find(sphereSubject(count), kTinyXmlTree);
    if (!ours || !tree || ours->seconds <= 0.0 || tree->seconds <= 0.0) continue;
    const double memory = tree->peak_bytes > 0 ? double(ours->peak_bytes) / double(tree->peak_bytes) : 0.0;
    std::printf("%-14s %9.1f ms %9.1f MB %9.1f ms %9.1f MB %13.2fx\n", sphereSubject(count).c_str(),
                ours->seconds * 1e3, double(ours->peak_bytes) / 1e6, tree->seconds * 1e3,
                double(tree->peak_bytes) / 1e6, memory);
    recordRatio("scene_load_bench", sphereSubject(count) + " loadScene/TinyXML tree peak memory", memory,
                "at most 1.5: the loader holds little beside the tree");
    if (!smallest) {
      smallest = ours;
      smallestTree = tree;
      smallestCount = count;
      continue;
    }
    // TinyXML's own growth beside the loader's: on a busy machine a tree ten times larger misses the caches more.
    const std::string times = std::to_string(count / smallestCount) + "x";
    const std::string rows = sphereSubject(count) + "/" + sphereSubject(smallestCount) + " CPU time";
    const double growth = ours->seconds / smallest->seconds;
    const double treeGrowth = tree->seconds / smallestTree->seconds;
    std::printf("%s the spheres took %.1fx the CPU time to load, and TinyXML's own load %.1fx.\n", times.c_str(),
                growth, treeGrowth);
    recordRatio("scene_load_bench", "loadScene " + rows, growth,
                "linear when at most 1.1x the ratio of the counts (" + times + ")");
    recordRatio("scene_load_bench", "TinyXML tree " + rows, treeGrowth,
                "the tree the loader builds on, for comparison with the row above");
  }
  std::printf(
      "File, tree and scene graph: the loader reads the file, parses it into TinyXML's tree and builds its "
      "nodes from the tree.\n");
}

void printCrowdedUidRow() {
  const Measurement* spread = measurements().find(sphereSubject(100000), kOurs);
  const Measurement* crowded = measurements().find(kCrowdedUids, kOurs);
  if (!spread || !crowded || spread->seconds <= 0.0 || crowded->seconds <= 0.0) return;
  const double ratio = crowded->seconds / spread->seconds;
  std::printf(
      "\n100k spheres whose uids all share one bucket of the root's uid table: %.1f ms, %.2fx the CPU time of the "
      "same spheres with uids 2, 3, 4, ...\n",
      crowded->seconds * 1e3, ratio);
  recordRatio("scene_load_bench", "100k spheres loadScene, uids in one bucket/spread uids CPU time", ratio,
              "at most 3: the loader's keyed check spares the shared table's bucket search");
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
  std::vector<Scene> sphereScenes;
  for (const uint64_t count : sphereCounts) sphereScenes.push_back(writeSphereScene(work, scene, count));
  sphereScenes.push_back(writeSphereScene(work, scene, 100000, kCrowdedUidStride));
  for (const Scene& spheres : sphereScenes) {
    benchmark::RegisterBenchmark(("LoadScene/" + spheres.subject).c_str(), BM_LoadSpheres, spheres)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    if (spheres.subject == kCrowdedUids) continue;
    benchmark::RegisterBenchmark(("TinyXmlTree/" + spheres.subject).c_str(), BM_TinyXmlTree, spheres)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::RunSpecifiedBenchmarks();
  printTable();
  printSphereTable();
  printCrowdedUidRow();
  benchmark::Shutdown();
  return 0;
}
