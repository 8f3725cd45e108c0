// The export road measured in one run, each figure beside its reference: .zvmesh files written and read against
// a plain write and read of the same bytes; the writer's number formatting against std::to_chars; the plug-in's
// export of 10^4, 10^5 and 10^6 polygons (time per polygon, peak memory); instances of one object against the
// object; a scene of 100,000 model nodes; the export of 10^6 quads against a plain write of its bytes, and a first
// export in a fresh process against later ones, and exports of documents of changing sizes against exports of one
// document again. Prints the side-by-side table after Google Benchmark's report.
//   export_road_bench [--work=<folder>] [--plugin=<plug-in folder>] [benchmark options]
// The work folder (default "export-road" beside the program) receives the files written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ExportCases.h"
#include "ExportFloorCases.h"
#include "FreshProcessRun.h"
#include "MeshFileCases.h"
#include "NumberFormatCases.h"
#include "MeasurementTable.h"
#include "PluginBenchOptions.h"
#include "platform/host/harness/HostHarness.h"
#include "RatioSummary.h"
#include "tools/hostsim/PluginSession.h"

namespace {

const MeasurementTable& table() { return measurements(); }

std::string ratioText(double numerator, double denominator) {
  if (numerator <= 0.0 || denominator <= 0.0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", numerator / denominator);
  return text;
}

// Prints one row of the side-by-side table and records its ratio in the run's summary; a row without a name of
// its own continues the one above.
void printRow(const std::string& what, const std::string& ours, const std::string& reference, const std::string& ratio,
              const std::string& target) {
  static std::string subject;
  if (!what.empty()) subject = what;
  std::printf("%-32s %-38s %-44s %-7s %s\n", what.c_str(), ours.c_str(), reference.c_str(), ratio.c_str(),
              target.c_str());
  if (what != "what") recordRatio("export_road_bench", subject, ratio, target);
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

std::string throughputText(const std::string& subject, const std::string& side) {
  const Measurement* m = table().find(subject, side);
  if (!m || m->seconds <= 0.0) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%s %s (%.0f MB/s)", side.c_str(), timeText(m->seconds).c_str(),
                double(m->bytes) / m->seconds / 1e6);
  return text;
}

// plain / ours of the subject's two sides.
std::string plainOverOurs(const std::string& subject) {
  return ratioText(table().seconds(subject, kPlain), table().seconds(subject, kOurs));
}

void printMeshFileRows() {
  const Measurement* m = table().find("zvmesh write", kOurs);
  const std::string size = m ? " (" + std::to_string(m->bytes / 1000000) + " MB)" : "";
  printRow(".zvmesh write" + size, throughputText("zvmesh write", kOurs), throughputText("zvmesh write", kPlain),
           plainOverOurs("zvmesh write"), "plain/ours >= 0.9");
  printRow(".zvmesh read (Mesh)", throughputText("zvmesh read", kOurs), throughputText("zvmesh read", kPlain),
           plainOverOurs("zvmesh read"), "plain/ours");
  printRow(".zvmesh load (model loader)", throughputText("zvmesh load", kOurs), throughputText("zvmesh load", kPlain),
           plainOverOurs("zvmesh load"), "plain/ours");
}

void printNumberRows() {
  const Measurement* ours = table().find(kNumberSubject, "doubleToString");
  if (!ours || ours->seconds <= 0.0) return;
  auto perValue = [](const char* side) {
    const Measurement* m = table().find(kNumberSubject, side);
    if (!m || m->seconds <= 0.0 || m->items == 0) return std::string("-");
    char text[64];
    std::snprintf(text, sizeof text, "%s %.1f ns/value", side, m->seconds / double(m->items) * 1e9);
    return std::string(text);
  };
  auto over = [](const char* numerator, const char* denominator) {
    return ratioText(table().seconds(kNumberSubject, numerator), table().seconds(kNumberSubject, denominator));
  };
  const Measurement* agree = table().find(kNumberSubject, "same text");
  char agreed[96];
  std::snprintf(agreed, sizeof agreed, "; double-conversion's text for %.4f%%",
                agree ? 100.0 * double(agree->items) / double(ours->items) : 0.0);
  printRow("number to text (1M values)", perValue("formatDouble"), perValue("std::to_chars"),
           over("formatDouble", "std::to_chars"), "ours/to_chars <= 1.5 (the writer's path)");
  printRow("", perValue("doubleToString"), perValue("std::to_chars + string"),
           over("doubleToString", "std::to_chars + string"), std::string("ours/(to_chars+string)") + agreed);
  printRow("", perValue("doubleToString"), perValue("double-conversion"), over("doubleToString", "double-conversion"),
           "ours/double-conversion alone (before)");
}

std::string perItemText(const std::string& subject, const char* unit) {
  const Measurement* m = table().find(subject, kOurs);
  if (!m || m->seconds <= 0.0 || m->items == 0) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%.3f us/%s, peak %.0f MB", m->seconds / double(m->items) * 1e6, unit,
                double(m->peak_bytes) / 1e6);
  return text;
}

void printExportRows() {
  const Measurement* base = table().find("export 1e4", kOurs);
  const double basePerPolygon = base && base->items ? base->seconds / double(base->items) : 0.0;
  for (const char* row : {"export 1e4", "export 1e5", "export 1e6"}) {
    const Measurement* m = table().find(row, kOurs);
    if (!m || m->seconds <= 0.0) continue;
    char parts[96];
    std::snprintf(parts, sizeof parts, "build %s, write %s", timeText(table().seconds(row, "build")).c_str(),
                  timeText(table().seconds(row, "finalise") + table().seconds(row, "write")).c_str());
    printRow(std::string(row) + " polygons (" + timeText(m->seconds) + ")", perItemText(row, "polygon"), parts,
             ratioText(m->seconds / double(m->items), basePerPolygon), "per polygon / 1e4's; linear ~1");
  }
  if (const Measurement* m = table().find("export 1e6", kOurs); m && m->seconds > 0.0) {
    const double rate = double(m->items) / m->seconds;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f M polygons/s", rate / 1e6);
    printRow("export 1e6 polygons, rate", text, "5 M polygons/s", ratioText(rate, 5e6), "rate / 5 M; >= 1");
  }

  const double alone = table().seconds("instances 0", kOurs);
  if (alone > 0.0) printRow("one object of 10^4 polygons", timeText(alone), "", "", "");
  for (const char* row : {"instances 100", "instances 1000"}) {
    const Measurement* m = table().find(row, kOurs);
    if (!m || m->seconds <= 0.0 || alone <= 0.0) continue;
    const double perInstance = (m->seconds - alone) / double(m->items);
    printRow(std::string("  + ") + (row + 10) + " instances of it", timeText(perInstance, " per instance"),
             timeText(alone, " the object"), ratioText(perInstance, alone), "instance/object < 0.1");
  }

  const std::string models = "100k models";
  const Measurement* m = table().find(models, kOurs);
  if (m && m->seconds > 0.0) {
    char parts[128];
    std::snprintf(
        parts, sizeof parts, "build %s, finalise %s, write %s", timeText(table().seconds(models, "build")).c_str(),
        timeText(table().seconds(models, "finalise")).c_str(), timeText(table().seconds(models, "write")).c_str());
    printRow("100,000 model nodes (" + timeText(m->seconds) + ")", perItemText(models, "node"), parts, "", "");
    // The scene writer inside the export beside a plain write of the same bytes, in wall time and in the CPU time
    // of all threads (the one to trust on a loaded machine), each side in a process of its own; a ratio over a
    // plain write that spread more than 20% over the rounds says so instead.
    const size_t rounds = table().find(models, "plain spread") ? table().find(models, "plain spread")->items : 0;
    const double wallSpread = table().seconds(models, "plain spread");
    const double cpuSpread = table().seconds(models, "plain cpu spread");
    auto over = [](double numerator, double denominator, double spread) {
      return numerator > 0.0 && denominator > 0.0 ? ratioOverFloor(numerator / denominator, spread) : "-";
    };
    printRow("  scene document " + std::to_string(m->bytes / 1000000) + " MB, wall",
             "written " + timeText(table().seconds(models, "write")), throughputText(models, kPlain),
             over(table().seconds(models, kPlain), table().seconds(models, "write"), wallSpread),
             "plain/ours >= 0.75; " + floorSpreadText(wallSpread, rounds));
    printRow("  scene document, CPU", "written " + timeText(table().seconds(models, "write cpu")),
             "plain " + timeText(table().seconds(models, "plain cpu")),
             over(table().seconds(models, "plain cpu"), table().seconds(models, "write cpu"), cpuSpread),
             "plain/ours, CPU of all threads >= 0.75; " + floorSpreadText(cpuSpread, rounds));
    const double finaliseAndWrite = table().seconds(models, "finalise") + table().seconds(models, "write");
    printRow("  scene freed once written",
             "freed " + timeText(table().seconds(models, "release")) + ", CPU " +
                 timeText(table().seconds(models, "release cpu")),
             "finalise + write " + timeText(finaliseAndWrite),
             ratioText(table().seconds(models, "release"), finaliseAndWrite),
             "freeing/(finalise+write), lower is better");
  }
}
}  // namespace

int main(int argc, char** argv) {
  const PluginBenchOptions options = initialisePluginBench(argc, argv, "export-road", ZV_PLUGIN_FOLDER);
  const std::string& work = options.work;

  HostHarness host;
  PluginSession session(options.plugin);
  if (!session.started()) {
    std::fprintf(stderr, "export_road_bench: %s\n", session.error().c_str());
    return 1;
  }
  // Before anything of this process exports: the child it forks is a fresh process.
  measureFirstExport(work);
  measureChangingSizes(work);
  registerMeshFileCases(work);
  registerNumberFormatCases();
  registerExportCases(work);
  registerExportFloorCases(work);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nSide by side, both sides measured in this run (times are means per run of the case).\n");
  printRow("what", "ours", "reference", "ratio", "meaning, target");
  printMeshFileRows();
  printNumberRows();
  printExportRows();
  printExportFloorRows();
  benchmark::Shutdown();
  return 0;
}
