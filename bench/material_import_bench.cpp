// The plug-in's material import on material files of 1,000 and 10,000 materials, run as hostsim runs it (the
// command, its file dialog answered), each into a new document, timed by the CPU time of the importing thread. The
// time per material should stay flat: 10x the materials should take at most 11x the time. Prints its table after
// Google Benchmark's report.
//   material_import_bench [--work=<folder>] [--plugin=<plug-in folder>] [benchmark options]
// The work folder (default "material-import" beside the program) receives the material files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "MaterialDocuments.h"
#include "MeasurementTable.h"
#include "PlainFileIo.h"
#include "PluginBenchOptions.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/harness/HostHarness.h"
#include "tools/hostsim/MaterialFileImport.h"
#include "tools/hostsim/PluginSession.h"

namespace {

const std::vector<int64_t> materialCounts = {1000, 10000};

std::string subjectOf(int64_t count) { return std::to_string(count) + " materials"; }

struct ImportCase {
  HostHarness* host;
  std::string file;
  int64_t count;
};

void BM_MaterialImport(benchmark::State& state, const ImportCase& c) {
  Measurement& m = measurements().at(subjectOf(c.count), kOurs);
  m.items = static_cast<uint64_t>(c.count);
  BaseDocument* document = nullptr;
  timeIterations(
      state, m,
      [&] {
        if (document) BaseDocument::Free(document);
        document = BaseDocument::Alloc();
      },
      [&] {
        const double start = threadCpuSeconds();
        const MaterialImportResult result = runMaterialImport(*c.host, document, c.file);
        if (!result.failure.empty()) state.SkipWithError(result.failure.c_str());
        return threadCpuSeconds() - start;
      });
  int64_t made = 0;
  for (BaseMaterial* material = document ? document->GetFirstMaterial() : nullptr; material;
       material = material->GetNext())
    ++made;
  if (document) BaseDocument::Free(document);
  if (made != c.count && !state.error_occurred())
    state.SkipWithError(("made " + std::to_string(made) + " materials of " + std::to_string(c.count)).c_str());
}

void printTable() {
  std::printf(
      "\nAll measured in this run (means per import of the whole file, in CPU time of the importing thread).\n");
  std::printf("%-16s %12s %18s\n", "materials", "import", "per material");
  const Measurement* first = nullptr;
  int64_t firstCount = 0;
  for (const int64_t count : materialCounts) {
    const Measurement* m = measurements().find(subjectOf(count), kOurs);
    if (!m || m->seconds <= 0.0) continue;
    std::printf("%-16lld %9.1f ms %15.2f us\n", static_cast<long long>(count), m->seconds * 1e3,
                m->seconds / double(count) * 1e6);
    if (!first) {
      first = m;
      firstCount = count;
      continue;
    }
    const double growth = m->seconds / first->seconds;
    std::printf("%lldx the materials took %.1fx the CPU time.\n", static_cast<long long>(count / firstCount), growth);
    recordRatio("material_import_bench", "import " + subjectOf(count) + "/" + subjectOf(firstCount) + " CPU time",
                growth,
                "linear when at most 1.1x the ratio of the counts (" + std::to_string(count / firstCount) + "x)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const PluginBenchOptions options = initialisePluginBench(argc, argv, "material-import", ZV_PLUGIN_FOLDER);
  HostHarness host;
  PluginSession session(options.plugin);
  if (!session.started()) {
    std::fprintf(stderr, "material_import_bench: %s\n", session.error().c_str());
    return 1;
  }
  std::vector<ImportCase> cases;
  for (const int64_t count : materialCounts) {
    const std::string file = options.work + "/materials-" + std::to_string(count) + ".zvm";
    writeBytesReplacing(file, materialDocument(count));
    cases.push_back(ImportCase{&host, file, count});
  }
  for (const ImportCase& c : cases)
    benchmark::RegisterBenchmark(("MaterialImport/" + std::to_string(c.count)).c_str(), BM_MaterialImport, c)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  printTable();
  benchmark::Shutdown();
  return 0;
}
