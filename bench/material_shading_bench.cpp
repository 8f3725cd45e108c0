// The custom material in the host's own render engine: nanoseconds per shading sample (CalcSurface of a diffuse
// material whose albedo is a gradient shader, the host's uvw, light and shader services included) and per pixel
// of its 256 x 256 editor image, each beside a plain loop that computes the same colours and writes the same
// bytes without the host's hooks. Ends with a table of both sides and their ratios, measured in this run.
//   material_shading_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseShader.h"
#include "platform/host/BaseThread.h"
#include "platform/host/GeResource.h"
#include "platform/host/VolumeData.h"
#include "platform/host/harness/HostHarness.h"
#include "platform/host/PluginEntry.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/ZslGradientShader.h"
#include "source/shader/ZslNodeShaderIds.h"

namespace {

constexpr int64_t kSamples = 4096;
constexpr LONG kImageSide = 256;
const Vector kDark(0.1f, 0.2f, 0.3f);
const Vector kBright(0.9f, 0.8f, 0.7f);
const Vector kLight(0.5f);

// A host with the material and the gradient shader registered, and a diffuse material whose albedo is a gradient
// from kDark to kBright along u.
struct ShadingScene {
  HostHarness host;
  BaseMaterial* material = nullptr;

  ShadingScene() {
    // The registrations read their names from the built plug-in folder's string table.
    gPluginPath = Filename(ZV_PLUGIN_FOLDER);
    resource.Init();
    registerCustomZorvanMaterial();
    registerZslGradientShader();
    material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
    host.document()->InsertMaterial(material);
    BaseShader* gradient = BaseShader::Alloc(ID_ZSL_GRADIENT);
    material->InsertShader(gradient);
    gradient->GetDataInstance()->SetVector(ZSLGRADIENT_COLOUR_1, kDark);
    gradient->GetDataInstance()->SetVector(ZSLGRADIENT_COLOUR_2, kBright);
    material->GetDataInstance()->SetLink(ZMAT_ALBEDO_SHADER, gradient);
  }
  ~ShadingScene() {
    resource.Free();
    gPluginPath = Filename();
  }
  MaterialData* data() const { return static_cast<MaterialData*>(material->GetNodeData()); }
  // The host makes a plug-in's material as its plug-in node and hands that to the plug-in's calls.
  PluginMaterial* node() const { return static_cast<PluginMaterial*>(material); }
};

Vector gradientAt(Real u) { return kDark + (kBright - kDark) * u; }

LONG byteOf(Real v) {
  if (!(v > 0.0f)) return 0;
  const Real scaled = 255.0f * v;
  return scaled >= 255.0f ? 255 : LONG(scaled);
}

void BM_ShadingSample(benchmark::State& state) {
  ShadingScene scene;
  InitRenderStruct irs;
  irs.doc = scene.host.document();
  scene.data()->InitRender(scene.node(), &irs);
  Ray ray;
  ray.v = LVector(0.0, -1.0, 0.0);
  VolumeData vd;
  vd.ray = &ray;
  vd.n = LVector(0.0, 1.0, 0.0);
  vd.hostDiffuse = kLight;
  Vector sum;
  timeSideBySide(
      state, measurements().at("shading sample", kOurs),
      [&] {
        for (int64_t i = 0; i < kSamples; ++i) {
          vd.hostUvw = Vector(Real(i) / Real(kSamples), 0.5f, 0.0f);
          scene.data()->CalcSurface(scene.node(), &vd);
          sum += vd.col;
        }
      },
      measurements().at("shading sample", kPlain),
      [&] {
        for (int64_t i = 0; i < kSamples; ++i) {
          const Vector albedo = gradientAt(Real(i) / Real(kSamples));
          sum += Vector(albedo.x * kLight.x, albedo.y * kLight.y, albedo.z * kLight.z);
        }
      });
  benchmark::DoNotOptimize(sum);
  scene.data()->FreeRender(scene.node());
  state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_EditorImagePixel(benchmark::State& state) {
  ShadingScene scene;
  BaseThread thread;
  BaseBitmap* image = BaseBitmap::Alloc();
  BaseBitmap* plain = BaseBitmap::Alloc();
  image->Init(kImageSide, kImageSide);
  plain->Init(kImageSide, kImageSide);
  timeSideBySide(
      state, measurements().at("editor image pixel", kOurs),
      [&] { scene.data()->EditorImage(scene.node(), scene.host.document(), &thread, image); },
      measurements().at("editor image pixel", kPlain),
      [&] {
        for (LONG x = 0; x < kImageSide; ++x) {
          const Vector c = gradientAt(Real(x) / Real(kImageSide));
          for (LONG y = 0; y < kImageSide; ++y) plain->SetPixel(x, y, byteOf(c.x), byteOf(c.y), byteOf(c.z));
        }
      });
  BaseBitmap::Free(image);
  BaseBitmap::Free(plain);
  state.SetItemsProcessed(state.iterations() * kImageSide * kImageSide);
}

void printTable() {
  struct Row {
    const char* subject;
    double items;
  };
  std::printf("\nHost-side shading of the custom material (nanoseconds per item):\n");
  std::printf("  %-20s %10s %10s %8s\n", "item", "ours", "plain", "ratio");
  for (const Row& row :
       {Row{"shading sample", double(kSamples)}, Row{"editor image pixel", double(kImageSide) * double(kImageSide)}}) {
    const double ours = measurements().seconds(row.subject, kOurs) / row.items * 1e9;
    const double plain = measurements().seconds(row.subject, kPlain) / row.items * 1e9;
    if (!(ours > 0.0) || !(plain > 0.0)) continue;
    std::printf("  %-20s %10.1f %10.1f %8.2f\n", row.subject, ours, plain, ours / plain);
    recordRatio("material_shading_bench", std::string(row.subject) + " ours/plain", ours / plain,
                "the host hooks over the bare colour arithmetic; ns per item: " + std::to_string(ours).substr(0, 6));
  }
}

}  // namespace

BENCHMARK(BM_ShadingSample)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorImagePixel)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
