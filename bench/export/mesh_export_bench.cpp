// Exports documents holding one polygon object of 10^4, 10^5 and 10^6 quads (a square grid with a texture tag
// in UVW projection and two polygon selections, so there are three material groups) through the scene driver, with the corner and with the welded
// mesh builder, and reports how the export time grows with the quad count (expected: linearly): for each
// builder, the time per quad with 10^6 against that with 10^4, and the quads per second with 10^6 against five
// million, go to the run's table of ratios. The run stops with an error when the scene does not hold one mesh
// of that many quads.
//
// Then the welding flood: 65,536 quads of four points each (262,144 points) whose positions and uv pairs were
// chosen so that the welding's tables, hashed as they were before they took the process's key, would start every
// one of them in one small window; beside it the same object moved by 0.5. Both go through the welded builder;
// the hostile object's CPU time (all threads) and peak memory against the plain one's go to the table of ratios
// (goal: at most 3x each).
//
// Last, the position classes the weld starts from, alone, for a grid of a million points: every point alone, and
// every third point a copy of the one before; and the weld alone on a grid of a million quads whose points each
// bring one normal: each point with one uv pair, or each cell with uv pairs 0 to 1 of its own (CPU time of all
// threads). And the host's Phong normals of a gently waved grid of a million quads held by point, alone.
//   mesh_export_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/BaseSelect.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialGroups.h"
#include "source/export/SceneExporter.h"
#include "source/export/mesh/PointNormals.h"
#include "source/export/mesh/UvTransform.h"
#include "source/export/mesh/VertexWelding.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/DocumentBuilding.h"

namespace {

const char* builderName(LONG noMerge) { return noMerge ? "welded builder" : "corner builder"; }

std::string rowName(LONG noMerge, int64_t quads) {
  return std::string(builderName(noMerge)) + " " + std::to_string(quads);
}

// A grid of side x side unit quads in the xy plane, each with uv coordinates over its own cell of the grid;
// the first row forms the selection "Edge", every tenth row the selection "Stripes".
PolygonObject* makeSelectedGrid(LONG side) {
  PolygonObject* grid = makeGrid(side, [side](Real u, Real v) { return Vector(u * Real(side), v * Real(side), 0.0f); });
  SelectionTag* edge = SelectionTag::Alloc(Tpolygonselection);
  edge->SetName("Edge");
  edge->GetBaseSelect()->SelectAll(0, side - 1);
  appendTag(grid, edge);
  SelectionTag* stripes = SelectionTag::Alloc(Tpolygonselection);
  stripes->SetName("Stripes");
  for (LONG y = 0; y < side; y += 10) stripes->GetBaseSelect()->SelectAll(y * side, y * side + side - 1);
  appendTag(grid, stripes);
  appendTag(grid, TextureTag::Alloc());
  return grid;
}

void exportGrid(benchmark::State& state, LONG noMerge) {
  const int64_t quads = state.range(0);
  const LONG side = LONG(std::lround(std::sqrt(double(quads))));
  HostHarness host;
  host.document()->InsertObject(makeSelectedGrid(side), nullptr, nullptr);
  const testsupport::TemporaryFolder folder("zv_mesh_export_bench");
  const std::string scene = folder / "scene.zvs";

  uint64_t exportedQuads = 0;
  int64_t meshes = 0;
  Measurement& measurement = measurements().at(rowName(noMerge, quads), kOurs);
  measurement.items = uint64_t(side) * uint64_t(side);
  timeIterations(state, measurement, nullptr, [&] {
    ExportContext context(host.document(), Filename(scene.c_str()), nullptr, 0, 640, 480, 0, noMerge, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    const auto start = std::chrono::steady_clock::now();
    Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    meshes = 0;
    for (const Reference<Zorvan::SceneNode>& node : root->getChildren()) {
      if (node->getType() != Zorvan::NODE_TYPE_MESH) continue;
      ++meshes;
      exportedQuads = static_cast<const Zorvan::SceneNodeMesh&>(*node).mesh->quads.size();
    }
    return seconds;
  });
  if (meshes != 1 || exportedQuads != uint64_t(side) * uint64_t(side)) {
    state.SkipWithError(("expected one mesh of " + std::to_string(side * side) + " quads, got " +
                         std::to_string(meshes) + " meshes, " + std::to_string(exportedQuads) + " quads")
                            .c_str());
    return;
  }
  state.SetComplexityN(int64_t(side) * side);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_ExportGridCornerBuilder(benchmark::State& state) { exportGrid(state, 0); }
void BM_ExportGridWeldedBuilder(benchmark::State& state) { exportGrid(state, 1); }

// The welding's hash before it took the process's key, kept only here as the attacker's model: with its fixed
// constants, values can be chosen whose hashes all start in one window of a table.
std::uint64_t fixedMix(std::uint64_t h, std::uint32_t bits) {
  h ^= bits;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 32);
}

std::uint64_t fixedHash(const Vec3f& v) {
  return fixedMix(
      fixedMix(fixedMix(0x9e3779b97f4a7c15ull, std::bit_cast<std::uint32_t>(v.x)), std::bit_cast<std::uint32_t>(v.y)),
      std::bit_cast<std::uint32_t>(v.z));
}

std::uint64_t fixedHash(const Vec2f& uv) {
  return fixedMix(fixedMix(0x9e3779b97f4a7c15ull, std::bit_cast<std::uint32_t>(uv.x)),
                  std::bit_cast<std::uint32_t>(uv.y));
}

// A table's mask keeps at most the low 20 bits of a hash (its tables hold fewer than 2^19 values); a hash whose
// low 20 bits are below 4,096 starts in the first 4,096 slots of every such table.
bool startsInWindow(std::uint64_t hash) { return (hash & 0xfffff) < 4096; }

constexpr LONG floodQuads = 65536;
constexpr LONG floodPoints = 4 * floodQuads;

// The next point at whole coordinates (from 1 on, counted by i) whose written position starts in the window.
Vector nextHostilePoint(std::uint64_t& i, Real unitScale) {
  for (;; ++i) {
    const Vector p(Real(1 + i % 1024), Real(1 + i / 1024 % 1024), Real(1 + i / (1024 * 1024)));
    if (startsInWindow(fixedHash(rendererPosition(p, unitScale)))) return p;
  }
}

// The next uv pair at whole coordinates whose written pair (u, 1 - v) starts in the window.
Vector nextHostileUv(std::uint64_t& i) {
  for (;; ++i) {
    const Real u = Real(1 + i % 4096), v = Real(1 + i / 4096);
    if (startsInWindow(fixedHash(Vec2f{u, 1.0f - v}))) return Vector(u, v, 0.0f);
  }
}

// The flood's quads, each with four points and four uv pairs of its own, all chosen to start in the window; or,
// shifted by 0.5, the plain object of the same size.
PolygonObject* makeWeldingFlood(bool hostile, Real unitScale) {
  PolygonObject* object = PolygonObject::Alloc(floodPoints, floodQuads);
  object->SetName("Flood");
  UVWTag* uvw = UVWTag::Alloc(floodQuads);
  auto* uvs = static_cast<UVWStruct*>(uvw->GetWriteAddress());
  const Real shift = hostile ? 0.0f : 0.5f;
  const Vector shifted(shift, shift, shift);
  std::uint64_t point = 0, uv = 0;
  for (LONG q = 0; q < floodQuads; ++q) {
    Vector corners[4];
    for (int k = 0; k < 4; ++k, ++point) object->GetPoints()[4 * q + k] = nextHostilePoint(point, unitScale) + shifted;
    for (int k = 0; k < 4; ++k, ++uv) corners[k] = nextHostileUv(uv) + shifted;
    object->GetPolygons()[q] = CPolygon{4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3};
    uvs[q] = UVWStruct{corners[0], corners[1], corners[2], corners[3]};
  }
  appendTag(object, uvw);
  appendTag(object, TextureTag::Alloc());
  return object;
}

const std::string kFlood = "welding flood";

// Wall seconds of the flood's sides (its measurements count CPU time).
double& floodWallSeconds(const std::string& side) {
  static double hostile = 0.0, plain = 0.0;
  return side == "hostile" ? hostile : plain;
}

// The welded export of the flood or its plain peer, timed by the CPU time of every thread of the process.
void BM_WeldingFlood(benchmark::State& state, const std::string& side) {
  HostHarness host;
  const testsupport::TemporaryFolder folder("zv_mesh_export_bench");
  const std::string scene = folder / "scene.zvs";
  const auto context = [&] {
    return ExportContext(host.document(), Filename(scene.c_str()), nullptr, 0, 640, 480, 0, 1, 0, 0);
  };
  const Real unitScale = context().unitScale;
  host.document()->InsertObject(makeWeldingFlood(side == "hostile", unitScale), nullptr, nullptr);
  Measurement& measurement = measurements().at(kFlood, side);
  measurement.items = floodPoints;
  double wall = 0.0;
  uint64_t vertices = 0;
  timeIterations(state, measurement, nullptr, [&] {
    ExportContext exportContext = context();
    SceneExporter exporter;
    exporter.setContext(&exportContext);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    Reference<Zorvan::SceneNodeRoot> root = exporter.buildScene();
    const double cpu = processCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const Reference<Zorvan::SceneNode>& node : root->getChildren())
      if (node->getType() == Zorvan::NODE_TYPE_MESH)
        vertices = static_cast<const Zorvan::SceneNodeMesh&>(*node).mesh->verts.size();
    return cpu;
  });
  if (vertices != uint64_t(floodPoints)) {
    state.SkipWithError(
        ("expected one mesh of " + std::to_string(floodPoints) + " vertices, got " + std::to_string(vertices)).c_str());
    return;
  }
  floodWallSeconds(side) = wall / double(state.iterations());
}

// Per builder: the time per quad with 10^6 quads against that with 10^4, and the rate with 10^6 against five
// million quads a second. Then the flood beside its plain peer.
void printTable() {
  std::printf("\n");
  for (LONG noMerge : {0, 1}) {
    const Measurement* small = measurements().find(rowName(noMerge, 10000), kOurs);
    const Measurement* large = measurements().find(rowName(noMerge, 1000000), kOurs);
    if (!small || !large || small->seconds <= 0.0 || large->seconds <= 0.0) continue;
    const double perSmall = small->seconds / double(small->items);
    const double perLarge = large->seconds / double(large->items);
    const double rate = 1.0 / perLarge;
    std::printf("%s: %.1f ns per quad with 10^4, %.1f ns with 10^6 (ratio %.3f); %.2f M quads/s\n",
                builderName(noMerge), perSmall * 1e9, perLarge * 1e9, perLarge / perSmall, rate / 1e6);
    recordRatio("mesh_export_bench", std::string(builderName(noMerge)) + " per quad 1e6/1e4", perLarge / perSmall,
                "time per quad; <= 1.1");
    recordRatio("mesh_export_bench", std::string(builderName(noMerge)) + " 1e6 quads/s / 5M", rate / 5e6,
                "rate against 5 M quads/s; >= 1");
  }
  const Measurement* hostile = measurements().find(kFlood, "hostile");
  const Measurement* plain = measurements().find(kFlood, "plain");
  if (!hostile || !plain || hostile->seconds <= 0.0 || plain->seconds <= 0.0) return;
  const double time = hostile->seconds / plain->seconds;
  const double memory = plain->peak_bytes > 0 ? double(hostile->peak_bytes) / double(plain->peak_bytes) : 0.0;
  std::printf(
      "welding flood of %d points: hostile %.1f ms CPU (%.1f ms wall), peak %.1f MB; plain %.1f ms CPU (%.1f ms "
      "wall), peak %.1f MB; CPU time %.2fx, memory %.2fx\n",
      floodPoints, hostile->seconds * 1e3, floodWallSeconds("hostile") * 1e3, double(hostile->peak_bytes) / 1e6,
      plain->seconds * 1e3, floodWallSeconds("plain") * 1e3, double(plain->peak_bytes) / 1e6, time, memory);
  recordRatio("mesh_export_bench", "welding flood hostile/plain CPU time (all threads)", time, "at most 3");
  recordRatio("mesh_export_bench", "welding flood hostile/plain peak memory", memory, "at most 3");
}

BENCHMARK(BM_ExportGridCornerBuilder)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ExportGridWeldedBuilder)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

BENCHMARK_CAPTURE(BM_WeldingFlood, plain, std::string("plain"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_WeldingFlood, hostile, std::string("hostile"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The position classes of a grid of 1001 x 1001 points on the export's four threads, every point alone or every
// third point a copy of the one before it, timed by the CPU time of every thread of the process.
void BM_PositionClasses(benchmark::State& state) {
  constexpr LONG side = 1001;
  const bool copies = state.range(0) != 0;
  std::vector<Vector> points;
  for (LONG j = 0; j < side; ++j)
    for (LONG i = 0; i < side; ++i)
      points.push_back(copies && points.size() % 3 == 2 ? points.back() : Vector(Real(i), Real(j), 0.0f));
  ThreadRunner runner(4);
  for (auto _ : state) {
    const double cpuStart = processCpuSeconds();
    const PositionClasses classes(points.data(), points.size(), 1.0f, runner.threads(), runner,
                                  PositionClasses::Scratch::pagesBack);
    benchmark::DoNotOptimize(classes.of(7));
    state.SetIterationTime(processCpuSeconds() - cpuStart);
  }
  state.SetLabel(copies ? "every third point a copy" : "every point alone");
}
BENCHMARK(BM_PositionClasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The weld of a grid of 1000 x 1000 quads on the export's four threads, its position classes worked out untimed:
// every corner of a point brings the point's normal (as the host's Phong normals of a smooth grid do), and each
// point brings one uv pair (0), or each cell the uv pairs 0 to 1 of its own (1: four pairs a point, repeated
// across every cell), or each point one pair with the points numbered in no order near their polygons (2: as
// after edits that add and remove points all over a mesh). The weld writes the uv pairs too. Timed by the CPU time
// of every thread of the process.
void BM_Weld(benchmark::State& state) {
  constexpr LONG side = 1000;
  const bool cells = state.range(0) == 1;
  HostHarness host;
  PolygonObject* grid = makeGrid(side, [](Real u, Real v) { return Vector(u * Real(side), v * Real(side), 0.0f); });
  if (state.range(0) == 2) {
    // Point i moves to number place[i], a fixed shuffle.
    const std::size_t count = std::size_t(grid->GetPointCount());
    std::vector<LONG> place(count);
    for (std::size_t i = 0; i < count; ++i) place[i] = LONG(i);
    std::mt19937 shuffle(7);
    std::shuffle(place.begin(), place.end(), shuffle);
    const std::vector<Vector> points(grid->GetPoints(), grid->GetPoints() + count);
    for (std::size_t i = 0; i < count; ++i) grid->GetPoints()[place[i]] = points[i];
    CPolygon* polygons = grid->GetPolygons();
    for (LONG q = 0; q < grid->GetPolygonCount(); ++q)
      polygons[q] = CPolygon{place[std::size_t(polygons[q].a)], place[std::size_t(polygons[q].b)],
                             place[std::size_t(polygons[q].c)], place[std::size_t(polygons[q].d)]};
  }
  if (cells) {
    auto* uvs = static_cast<UVWStruct*>(static_cast<UVWTag*>(grid->GetTag(Tuvw))->GetWriteAddress());
    for (LONG q = 0; q < side * side; ++q) uvs[q] = UVWStruct{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  }
  appendTag(grid, TextureTag::Alloc());
  host.document()->InsertObject(grid, nullptr, nullptr);
  const MaterialGroups groups(grid);
  const PolygonUvws uvws(host.document(), grid, groups);
  std::vector<LONG> listed(std::size_t(side) * side);
  for (std::size_t e = 0; e < listed.size(); ++e) listed[e] = LONG(e);
  const std::vector<std::uint64_t> noneApart(std::size_t(grid->GetPointCount()) / 64 + 1, 0);
  WeldingInput input;
  input.points = grid->GetPoints();
  input.pointCount = std::size_t(grid->GetPointCount());
  input.polygons = grid->GetPolygons();
  input.listed = listed.data();
  input.listedCount = listed.size();
  input.cornerCount = 4 * listed.size();
  input.withNormals = true;
  input.normalsApart = noneApart.data();
  input.normalsOf = [](LONG, Vec3f(&normals)[4]) {
    for (Vec3f& normal : normals) normal = Vec3f{0, 0, 1};
  };
  input.uvws = &uvws;
  std::vector<Vec2f> pairs;
  input.uvPairsFor = [&](std::uint64_t count) {
    pairs.resize(count);
    return pairs.data();
  };
  ThreadRunner runner(4);
  for (auto _ : state) {
    PositionClasses classes(input.points, input.pointCount, 1.0f, runner.threads(), runner,
                            PositionClasses::Scratch::pagesBack);
    const double cpuStart = processCpuSeconds();
    const WeldedCorners welded = weldCorners(input, std::move(classes), runner.threads(), runner);
    benchmark::DoNotOptimize(welded.pointUv.data());
    state.SetIterationTime(processCpuSeconds() - cpuStart);
  }
  const char* labels[] = {"one uv pair a point", "each cell's uv pairs 0 to 1", "points in no order near polygons"};
  state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_Weld)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The host's Phong normals of a gently waved grid of 1000 x 1000 quads (the export floor's), made once untimed,
// held by point on the export's four threads: smoothed without a limit (kept by point), or within 0.5 degrees,
// which keeps nearly every quad's own normal apart (given up). Timed by the CPU time of every thread of the process.
void BM_PointNormals(benchmark::State& state) {
  constexpr LONG side = 1000;
  const bool sharp = state.range(0) != 0;
  HostHarness host;
  PolygonObject* grid = makeGrid(side, [](Real u, Real v) {
    return Vector(1000.0f * (u - 0.5f), 20.0f * std::sin(u * 31.0f) * std::cos(v * 17.0f), 1000.0f * (v - 0.5f));
  });
  BaseTag* phong = grid->MakeTag(Tphong);
  if (sharp) {
    phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
    phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, Real(0.5 * 3.14159265358979 / 180.0));
  }
  host.document()->InsertObject(grid, nullptr, nullptr);
  Vector* normals = grid->CreatePhongNormals();
  ThreadRunner runner(4);
  for (auto _ : state) {
    const double cpuStart = processCpuSeconds();
    PointNormals byPoint;
    const bool kept =
        byPoint.build(normals, grid->GetPolygons(), grid->GetPolygonCount(), grid->GetPointCount(), runner);
    benchmark::DoNotOptimize(kept);
    state.SetIterationTime(processCpuSeconds() - cpuStart);
    if (kept == sharp)
      state.SkipWithError(sharp ? "the sharp grid's normals were kept" : "the grid's normals were not kept");
  }
  GeFree(normals);
  state.SetLabel(sharp ? "within 0.5 degrees: given up" : "smoothed: kept by point");
}
BENCHMARK(BM_PointNormals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
