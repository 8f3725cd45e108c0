// The export road measured in one run, each figure beside its reference: .zvmesh files written and read against
// a plain write and read of the same bytes; the writer's number formatting against std::to_chars; the plug-in's
// export of 10^4, 10^5 and 10^6 polygons (time per polygon, peak memory); instances of one object against the
// object; a scene of 100,000 model nodes. Prints the side-by-side table after Google Benchmark's report.
//   export_road_bench [--work=<folder>] [--plugin=<plug-in folder>] [benchmark options]
// The work folder (default "export-road" beside the program) receives the files written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ExportCases.h"
#include "MeshFileCases.h"
#include "NumberFormatCases.h"
#include "RatioTable.h"
#include "platform/host/harness/HostHarness.h"
#include "tools/hostsim/PluginSession.h"

namespace {

double secondsOf(const char* name) {
  const Measurement* m = findMeasurement(name);
  return m ? m->seconds : 0.0;
}

bool measured(const char* name) { return secondsOf(name) > 0.0; }

std::string ratioText(double numerator, double denominator) {
  if (numerator <= 0.0 || denominator <= 0.0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", numerator / denominator);
  return text;
}

void printRow(const std::string& what, const std::string& ours, const std::string& reference, const std::string& ratio,
              const std::string& target) {
  std::printf("%-32s %-38s %-44s %-7s %s\n", what.c_str(), ours.c_str(), reference.c_str(), ratio.c_str(),
              target.c_str());
}

std::string timeText(double seconds, const char* extra = "") {
  char text[96];
  if (seconds <= 0.0) return "-";
  if (seconds < 1e-3)
    std::snprintf(text, sizeof text, "%.1f us%s", seconds * 1e6, extra);
  else
    std::snprintf(text, sizeof text, "%.1f ms%s", seconds * 1e3, extra);
  return text;
}

std::string throughputText(const char* name) {
  const Measurement* m = findMeasurement(name);
  if (!m || m->seconds <= 0.0) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%s %s (%.0f MB/s)", name, timeText(m->seconds).c_str(),
                double(m->bytes) / m->seconds / 1e6);
  return text;
}

void printMeshFileRows() {
  const Measurement* m = findMeasurement("zvmesh write");
  const std::string size = m ? " (" + std::to_string(m->bytes / 1000000) + " MB)" : "";
  printRow(".zvmesh write" + size, throughputText("zvmesh write"), throughputText("plain write"),
           ratioText(secondsOf("plain write"), secondsOf("zvmesh write")), "plain/ours >= 0.7");
  printRow(".zvmesh read (Mesh)", throughputText("zvmesh read"), throughputText("plain read"),
           ratioText(secondsOf("plain read"), secondsOf("zvmesh read")), "plain/ours");
  printRow(".zvmesh load (model loader)", throughputText("zvmesh load"), throughputText("plain read"),
           ratioText(secondsOf("plain read"), secondsOf("zvmesh load")), "plain/ours");
}

void printNumberRows() {
  const Measurement* ours = findMeasurement("doubleToString");
  if (!ours || ours->seconds <= 0.0) return;
  auto perValue = [](const char* name) {
    const Measurement* m = findMeasurement(name);
    char text[64];
    std::snprintf(text, sizeof text, "%s %.1f ns/value", name, m->seconds / double(m->items) * 1e9);
    return std::string(text);
  };
  const Measurement* agree = findMeasurement("texts agree");
  char agreed[64];
  std::snprintf(agreed, sizeof agreed, "same text for %.1f%%",
                agree ? 100.0 * double(agree->items) / double(ours->items) : 0.0);
  if (measured("std::to_chars"))
    printRow("number to text (1M values)", perValue("doubleToString"), perValue("std::to_chars"),
             ratioText(secondsOf("doubleToString"), secondsOf("std::to_chars")),
             std::string("ours/to_chars; ") + agreed);
  if (measured("std::to_chars + string"))
    printRow("", "", perValue("std::to_chars + string"),
             ratioText(secondsOf("doubleToString"), secondsOf("std::to_chars + string")), "ours/(to_chars+string)");
}

std::string perItemText(const char* name, const char* unit) {
  const Measurement* m = findMeasurement(name);
  if (!m || m->seconds <= 0.0 || m->items == 0) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%.3f us/%s, peak %.0f MB", m->seconds / double(m->items) * 1e6, unit,
                double(m->peak_bytes) / 1e6);
  return text;
}

void printExportRows() {
  const Measurement* base = findMeasurement("export 1e4");
  const double basePerPolygon = base && base->items ? base->seconds / double(base->items) : 0.0;
  for (const char* row : {"export 1e4", "export 1e5", "export 1e6"}) {
    const Measurement* m = findMeasurement(row);
    if (!m || m->seconds <= 0.0) continue;
    const std::string build = std::string(row) + " build";
    const std::string finalise = std::string(row) + " finalise";
    const std::string write = std::string(row) + " write";
    char parts[96];
    std::snprintf(parts, sizeof parts, "build %s, write %s", timeText(secondsOf(build.c_str())).c_str(),
                  timeText(secondsOf(finalise.c_str()) + secondsOf(write.c_str())).c_str());
    printRow(std::string(row) + " polygons (" + timeText(m->seconds) + ")", perItemText(row, "polygon"), parts,
             ratioText(m->seconds / double(m->items), basePerPolygon), "per polygon / 1e4's; linear ~1");
  }

  const double alone = secondsOf("instances 0");
  if (alone > 0.0) printRow("one object of 10^4 polygons", timeText(alone), "", "", "");
  for (const char* row : {"instances 100", "instances 1000"}) {
    const Measurement* m = findMeasurement(row);
    if (!m || m->seconds <= 0.0 || alone <= 0.0) continue;
    const double perInstance = (m->seconds - alone) / double(m->items);
    printRow(std::string("  + ") + (row + 10) + " instances of it", timeText(perInstance, " per instance"),
             timeText(alone, " the object"), ratioText(perInstance, alone), "instance/object < 0.1");
  }

  const Measurement* models = findMeasurement("100k models");
  if (models && models->seconds > 0.0) {
    char parts[128];
    std::snprintf(parts, sizeof parts, "build %s, finalise %s, write %s",
                  timeText(secondsOf("100k models build")).c_str(), timeText(secondsOf("100k models finalise")).c_str(),
                  timeText(secondsOf("100k models write")).c_str());
    printRow("100,000 model nodes (" + timeText(models->seconds) + ")", perItemText("100k models", "node"), parts, "",
             "");
    const Measurement* size = findMeasurement("100k models scene bytes");
    const std::string what = size ? "  scene document " + std::to_string(size->items / 1000000) + " MB" : "";
    printRow(what, "written " + timeText(secondsOf("100k models write")), throughputText("100k models plain write"),
             ratioText(secondsOf("100k models plain write"), secondsOf("100k models write")), "plain/ours");
  }
}

std::string defaultWorkFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("export-road") : (program.parent_path() / "export-road").string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string work = defaultWorkFolder();
  std::string plugin = ZV_PLUGIN_FOLDER;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--work=", 0) == 0)
      work = argument.substr(7);
    else if (argument.rfind("--plugin=", 0) == 0)
      plugin = argument.substr(9);
    else
      arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  std::filesystem::create_directories(work);
  // The plug-in keeps its settings in the user's data folder; the benchmark gives it one of its own.
  ::setenv("XDG_DATA_HOME", (work + "/user-data").c_str(), 1);

  HostHarness host;
  PluginSession session(plugin);
  if (!session.started()) {
    std::fprintf(stderr, "export_road_bench: %s\n", session.error().c_str());
    return 1;
  }
  registerMeshFileCases(work);
  registerNumberFormatCases();
  registerExportCases(work);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nSide by side, both sides measured in this run (times are means per run of the case).\n");
  printRow("what", "ours", "reference", "ratio", "meaning, target");
  printMeshFileRows();
  printNumberRows();
  printExportRows();
  benchmark::Shutdown();
  return 0;
}
