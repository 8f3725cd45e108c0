// Inputs crafted to make a reader work out of proportion to their bytes, each beside a plain input of the same
// size, both read the same way in the same run: the work must stay within a small multiple of the plain input's
// (goal: at most 3x in CPU time and in peak memory).
//   - a scene that includes one 1 MiB document 1,024 times, beside a scene of spheres as large as the two files;
//   - a document of junk elements with 255 attributes each, beside the same bytes with one attribute an element,
//     and one of empty elements, beside a scene of spheres of the same size: both parsed as every reader parses;
//   - hostsim's document of an OBJ model with 5,000 and 10,000 material names, beside the same bytes with one
//     name, and how the document's building grows with the names.
// A hostile input may well be refused: what is measured is what it costs to get there. Prints the side-by-side
// table after Google Benchmark's report.
//   hostile_input_bench [--work=<folder>] [--plugin=<plug-in folder>] [benchmark options]
// The work folder (default "hostile-input" beside the program) receives the generated files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MeasurementTable.h"
#include "PlainFileIo.h"
#include "PluginBenchOptions.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/WholeSceneLoader.h"
#include "tools/hostsim/ModelImport.h"
#include "tools/hostsim/PluginSession.h"
#include "utils/xml/ZorvanXMLDoc.h"

namespace {

namespace fs = std::filesystem;

const std::string kHostile = "hostile";
const int kFewerNames = 5000;

// One hostile input and its plain peer; read(path) reads one of them and says whether it was read whole.
struct Case {
  std::string subject;
  std::string hostile;
  std::string plain;
  bool (*read)(const std::string& path);
};

std::string settingsFolder;

// One element of a scene of spheres, as the exporter writes a sphere.
std::string sphereElement(uint64_t i) {
  return "\t<sphere>\n\t\t<uid>" + std::to_string(i + 2) + "</uid>\n\t\t<name>Sphere." + std::to_string(i) +
         "</name>\n\t\t<keyframe>\n\t\t\t<time>0</time>\n\t\t\t<pos>" + std::to_string(i % 100) + " " +
         std::to_string(i / 100 % 100) + " " + std::to_string(i / 10000) +
         "</pos>\n\t\t\t<rotation_quaternion>\n\t\t\t\t<axis>0 1 0</axis>\n\t\t\t\t<angle>0</angle>\n"
         "\t\t\t</rotation_quaternion>\n\t\t</keyframe>\n\t\t<radius>0.5</radius>\n\t\t<material_uid>1"
         "</material_uid>\n\t</sphere>\n";
}

// Spheres (and the material they use) under the given root, about the given bytes in all.
std::string sphereDocument(const std::string& root, uint64_t bytes) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root +
                    ">\n\t<material>\n\t\t<uid>1</uid>\n\t\t<name>default</name>\n\t\t<null_material>\n\t\t"
                    "</null_material>\n\t</material>\n";
  for (uint64_t i = 0; xml.size() < bytes; ++i) xml += sphereElement(i);
  return xml + "</" + root + ">\n";
}

bool loadsWhole(const std::string& path) {
  const Zorvan::SceneParser::ParseDirectories directories{Zorvan::String(fs::path(path).parent_path().string()),
                                                          Zorvan::String(settingsFolder)};
  Zorvan::SceneParserContext context;
  try {
    const Reference<Zorvan::SceneNodeRoot> root =
        Zorvan::SceneParser::loadScene(context, Zorvan::String(path), directories, Zorvan::String());
    benchmark::DoNotOptimize(root->getChildren().size());
    return true;
  } catch (const Zorvan::SceneParserExcep&) {
    return false;
  }
}

// The document read as every reader of ours reads it (pre-scan and TinyXML's parse): where the memory of a document
// of junk elements goes before any reader looks at them.
bool parses(const std::string& path) {
  try {
    ZorvanXMLDoc doc(path);
    benchmark::DoNotOptimize(doc.getRootElement());
    return true;
  } catch (const ZorvanXMLDocExcep&) {
    return false;
  }
}

uint64_t fileBytes(const std::vector<std::string>& paths) {
  uint64_t bytes = 0;
  for (const std::string& path : paths) bytes += fs::file_size(path);
  return bytes;
}

Case includeFlood(const std::string& work) {
  const std::string folder = work + "/includes";
  fs::create_directories(folder);
  writeBytesReplacing(folder + "/spheres.zvm", sphereDocument("scenedata", 1 << 20));
  std::string scene = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene>\n";
  for (int i = 0; i < 1024; ++i) scene += "\t<include>\n\t\t<pathname>spheres.zvm</pathname>\n\t</include>\n";
  writeBytesReplacing(folder + "/hostile.zvs", scene + "</scene>\n");
  const uint64_t bytes = fileBytes({folder + "/hostile.zvs", folder + "/spheres.zvm"});
  writeBytesReplacing(folder + "/plain.zvs", sphereDocument("scene", bytes));
  return {"1,024 includes of 1 MiB", folder + "/hostile.zvs", folder + "/plain.zvs", loadsWhole};
}

// Elements of a name no reader knows, each with the given attributes, to about the given bytes.
std::string junkDocument(uint64_t bytes, int attributes) {
  const uint64_t elements = 10000;
  const uint64_t each = bytes / elements;
  std::string xml = "<scene>\n";
  for (uint64_t e = 0; e < elements; ++e) {
    std::string element = "<junk";
    if (attributes == 1) {
      element += " a='" + std::string(each - 13, 'x') + "'";
    } else {
      for (int a = 0; a < attributes; ++a) element += " a" + std::to_string(a) + "=''";
      element += std::string(each > element.size() + 3 ? each - element.size() - 3 : 0, ' ');
    }
    xml += element + "/>\n";
  }
  return xml + "</scene>\n";
}

Case attributeFlood(const std::string& work) {
  const std::string hostile = work + "/attributes.zvs";
  const std::string plain = work + "/one-attribute.zvs";
  writeBytesReplacing(hostile, junkDocument(20 << 20, 255));
  writeBytesReplacing(plain, junkDocument(fs::file_size(hostile), 1));
  return {"255 attributes an element", hostile, plain, parses};
}

Case elementFlood(const std::string& work) {
  const std::string hostile = work + "/elements.zvs";
  const std::string plain = work + "/spheres.zvs";
  std::string xml = "<scene>\n";
  while (xml.size() < (20 << 20)) xml += "<a/><a/><a/><a/><a/><a/><a/><a/>\n";
  writeBytesReplacing(hostile, xml + "</scene>\n");
  writeBytesReplacing(plain, sphereDocument("scene", fs::file_size(hostile)));
  return {"empty elements", hostile, plain, parses};
}

bool buildsDocument(const std::string& path) {
  BaseDocument* document = BaseDocument::Alloc();
  bool built = true;
  try {
    buildModelDocument(document, {path});
  } catch (const ModelImportFailure&) {
    built = false;
  }
  BaseDocument::Free(document);
  return built;
}

std::string namesSubject(int names) { return "OBJ of " + std::to_string(names) + " material names"; }

// Two triangles for each material name; the plain model names one material as often, in as many bytes.
Case materialNames(const std::string& work, int names) {
  std::string hostile, plain;
  for (int i = 0; i <= 2 * names; ++i) {
    const std::string vertices = "v " + std::to_string(i) + " 0 0\nv " + std::to_string(i) + " 1 0\n";
    hostile += vertices;
    plain += vertices;
  }
  for (int i = 0; i < names; ++i) {
    const std::string name = "m" + std::to_string(i);
    hostile += "usemtl " + name + "\n";
    plain += "usemtl " + std::string(name.size(), 'm') + "\n";
    const std::string a = std::to_string(4 * i + 1), b = std::to_string(4 * i + 2), c = std::to_string(4 * i + 3),
                      d = std::to_string(4 * i + 4);
    const std::string faces = "f " + a + " " + b + " " + c + "\nf " + b + " " + d + " " + c + "\n";
    hostile += faces;
    plain += faces;
  }
  const std::string count = std::to_string(names);
  writeBytesReplacing(work + "/names-" + count + ".obj", hostile);
  writeBytesReplacing(work + "/one-name-" + count + ".obj", plain);
  return {namesSubject(names), work + "/names-" + count + ".obj", work + "/one-name-" + count + ".obj", buildsDocument};
}

// Both sides by the CPU time of the reading thread (they read on one).
void BM_Read(benchmark::State& state, const Case& c, const std::string& side) {
  Measurement& m = measurements().at(c.subject, side);
  const std::string& path = side == kHostile ? c.hostile : c.plain;
  // The plain input is as large as every file the hostile one names.
  m.bytes = fs::file_size(c.plain);
  timeIterations(
      state, m, [] {},
      [&] {
        const double start = threadCpuSeconds();
        const bool whole = c.read(path);
        if (side == kPlain && !whole) state.SkipWithError(("the plain input " + path + " was not read").c_str());
        m.items = whole ? 1 : 0;
        return threadCpuSeconds() - start;
      });
}

std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

void printTable() {
  std::printf(
      "\nHostile inputs beside plain inputs of the same bytes, all measured in this run (CPU time of the reading "
      "thread; peak: the largest rise of resident memory in one read).\n");
  std::printf("%-30s %10s %10s %10s %10s %10s %8s %8s %s\n", "input", "bytes", "hostile", "peak", "plain", "peak",
              "time", "memory", "hostile read");
  for (const Case& c : cases()) {
    const Measurement* hostile = measurements().find(c.subject, kHostile);
    const Measurement* plain = measurements().find(c.subject, kPlain);
    if (!hostile || !plain || hostile->seconds <= 0.0 || plain->seconds <= 0.0) continue;
    const double time = hostile->seconds / plain->seconds;
    const double memory = plain->peak_bytes > 0 ? double(hostile->peak_bytes) / double(plain->peak_bytes) : 0.0;
    std::printf("%-30s %7.1f MB %7.1f ms %7.1f MB %7.1f ms %7.1f MB %7.2fx %7.2fx %s\n", c.subject.c_str(),
                double(hostile->bytes) / 1e6, hostile->seconds * 1e3, double(hostile->peak_bytes) / 1e6,
                plain->seconds * 1e3, double(plain->peak_bytes) / 1e6, time, memory,
                hostile->items ? "whole" : "refused");
    // A model's material names each make a host material: its document is the larger by what it holds, and its
    // measure is the growth with the names below.
    const std::string target = c.read == buildsDocument ? "for comparison: each name is a host material" : "at most 3";
    recordRatio("hostile_input_bench", c.subject + " hostile/plain CPU time", time, target);
    recordRatio("hostile_input_bench", c.subject + " hostile/plain peak memory", memory, target);
  }
  // Every material name makes a material, a selection and a texture tag in the host document (some 19 kB): the
  // document of many names is larger than that of one, but it must grow in proportion to the names.
  const Measurement* fewer = measurements().find(namesSubject(kFewerNames), kHostile);
  const Measurement* more = measurements().find(namesSubject(2 * kFewerNames), kHostile);
  if (fewer && more && fewer->seconds > 0.0) {
    const double growth = more->seconds / fewer->seconds;
    std::printf("Twice the material names took %.2fx the CPU time to build the document.\n", growth);
    recordRatio("hostile_input_bench", namesSubject(2 * kFewerNames) + "/" + std::to_string(kFewerNames) + " CPU time",
                growth, "linear: at most 2.2 (2 for twice the names)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const PluginBenchOptions options = initialisePluginBench(argc, argv, "hostile-input", ZV_PLUGIN_FOLDER);
  HostHarness host;
  PluginSession session(options.plugin);
  if (!session.started()) {
    std::fprintf(stderr, "hostile_input_bench: %s\n", session.error().c_str());
    return 1;
  }
  settingsFolder = options.work + "/settings";
  fs::create_directories(settingsFolder);
  writeBytesReplacing(settingsFolder + "/inifile.xml", "<config><renderer_settings/></config>");
  cases() = {includeFlood(options.work), attributeFlood(options.work), elementFlood(options.work),
             materialNames(options.work, kFewerNames), materialNames(options.work, 2 * kFewerNames)};
  for (const Case& c : cases())
    for (const std::string& side : {kPlain, kHostile})
      benchmark::RegisterBenchmark((c.subject + "/" + side).c_str(), BM_Read, c, side)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  printTable();
  benchmark::Shutdown();
  return 0;
}
