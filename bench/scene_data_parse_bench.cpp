// Reading material documents: the scene-data parser on documents of 10, 1,000 and 10,000 materials (time per
// material should stay flat as documents grow), side by side with pugixml parsing the same bytes into its DOM.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "MaterialDocuments.h"
#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/SceneParserContext.h"

namespace {

// Document sizes shared by the document cache, the registration and the table. Keep them
// ascending: the table takes its baseline from the first size that has results.
const std::vector<int64_t> materialCounts = {10, 1000, 10000};

// Builds each document on first request and keeps it, so both parsers read the same bytes. The
// vector gets its full size up front and never grows, so returned references stay valid. A count
// not in materialCounts gets an empty string.
const std::string& documentOf(int64_t count) {
  static std::vector<std::string> documents(materialCounts.size());
  for (size_t i = 0; i < materialCounts.size(); ++i) {
    if (materialCounts[i] != count) continue;
    if (documents[i].empty()) documents[i] = materialDocument(count);
    return documents[i];
  }
  static const std::string none;
  return none;
}

// The table row of a document size.
std::string subjectOf(int64_t count) { return std::to_string(count) + " materials"; }

void BM_SceneDataParser(benchmark::State& state) {
  const std::string& xml = documentOf(state.range(0));
  timeIterations(
      state, measurements().at(subjectOf(state.range(0)), kOurs), [] {},
      [&] {
        // Context and node list are new for each parse, so no materials from an earlier pass are
        // still in them.
        Zorvan::SceneParserContext context;
        Zorvan::Vector<Reference<Zorvan::SceneNode>> nodes;
        try {
          Zorvan::SceneParser::loadSceneDataFromText(context, Zorvan::String("bench.zvm"), xml, nodes, {});
        } catch (const Zorvan::SceneParserExcep& e) {
          state.SkipWithError(e.message.toStdString().c_str());
        }
        benchmark::DoNotOptimize(nodes.size());
        return -1.0;
      });
  measurements().at(subjectOf(state.range(0)), kOurs).items = static_cast<uint64_t>(state.range(0));
}

void BM_PugixmlDom(benchmark::State& state) {
  const std::string& xml = documentOf(state.range(0));
  timeIterations(
      state, measurements().at(subjectOf(state.range(0)), "pugixml"), [] {},
      [&] {
        pugi::xml_document doc;
        // load_buffer parses a private copy, which leaves the cached document intact for the next
        // pass; an in-place parse would overwrite it.
        const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(doc.first_child());
        return -1.0;
      });
}

// Registers the two parsers in pairs for each size; the argument becomes part of the reported
// name, as in SceneDataParser/materials/1000.
void registerCases() {
  for (const int64_t count : materialCounts) {
    benchmark::RegisterBenchmark("SceneDataParser/materials", BM_SceneDataParser)->Arg(count);
    benchmark::RegisterBenchmark("PugixmlDom/materials", BM_PugixmlDom)->Arg(count);
  }
}

void printTable() {
  std::printf("\nSide by side, both sides measured in this run (means per parse of the whole document).\n");
  std::printf("%-10s %14s %14s %10s %18s\n", "materials", "parser", "pugixml DOM", "ratio", "parser/material");
  double firstPerMaterial = 0.0;
  for (const int64_t count : materialCounts) {
    const Measurement* ours = measurements().find(subjectOf(count), kOurs);
    const Measurement* theirs = measurements().find(subjectOf(count), "pugixml");
    // A size needs both timings to get a row. A benchmark filter can leave one out, and the check
    // also keeps zero out of the divisions below.
    if (!ours || !theirs || ours->seconds <= 0.0 || theirs->seconds <= 0.0) continue;
    const double perMaterial = ours->seconds / static_cast<double>(count);
    // The first size printed becomes the baseline. If 10 materials take 0.2 ms (20 us each) and
    // 1,000 take 30 ms (30 us each), the second row ends with 1.50.
    if (firstPerMaterial == 0.0) firstPerMaterial = perMaterial;
    std::printf("%-10lld %12.3f ms %12.3f ms %9.1fx %15.2f us  (%.2f of the smallest)\n", static_cast<long long>(count),
                ours->seconds * 1e3, theirs->seconds * 1e3, ours->seconds / theirs->seconds, perMaterial * 1e6,
                perMaterial / firstPerMaterial);
    recordRatio("scene_data_parse_bench", subjectOf(count) + " parser/pugixml DOM", ours->seconds / theirs->seconds,
                "parser builds materials too; lower is better");
  }
  std::printf(
      "The parser builds materials, parameters and textures as well as reading the XML; linear growth shows "
      "as a flat time per material.\n");
}

}  // namespace

// Initialize takes the benchmark options out of argv first, the cases must be registered before
// the run, and the table reads what the run measured.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  registerCases();
  benchmark::RunSpecifiedBenchmarks();
  printTable();
  benchmark::Shutdown();
  return 0;
}
