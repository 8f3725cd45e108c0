/*
 * Puts two material nodes under the scene root and notes their uids in the export context, where
 * later steps can look them up. It therefore has to run before anything that reads those uids. The
 * kind of default material depends on the context's clay setting, which must be filled in by then.
 */
#include "source/export/DefaultMaterials.h"

#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/NullMaterial.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "source/export/SpectrumMakers.h"

namespace {

constexpr Real defaultGrey = 0.8f;
// Goes to makeRGBSpectrum with the clay colour as well as the grey, so a change reaches both kinds
// of default material.
constexpr Real defaultGamma = 2.2f;
constexpr double clayRoughness = 0.3;

Reference<Zorvan::Material> makeDefaultMaterial(const ExportContext& context) {
  // The clay colour comes from the context, while its roughness is fixed here.
  if (context.clayRender) {
    Reference<Zorvan::OrenNayarMaterial> clay(new Zorvan::OrenNayarMaterial());
    clay->albedo =
        new Zorvan::ConstantWavelengthDependentParam(makeRGBSpectrum(context.clayColour, defaultGamma, 1.0f));
    clay->sigma = new Zorvan::ConstantWavelengthIndependentParam(clayRoughness);
    return clay;
  }
  Reference<Zorvan::DiffuseMaterial> diffuse(new Zorvan::DiffuseMaterial());
  diffuse->albedo = new Zorvan::ConstantWavelengthDependentParam(
      makeRGBSpectrum(Vector(defaultGrey, defaultGrey, defaultGrey), defaultGamma, 1.0f));
  return diffuse;
}

}  // namespace

void addDefaultMaterials(SceneExporter& exporter) {
  // Checked before anything is created, so a missing context or root leaves the scene and both
  // uids untouched.
  if (!exporter.context || !exporter.root) return;
  ExportContext& context = *exporter.context;

  Reference<Zorvan::SceneNodeMaterial> nullNode(new Zorvan::SceneNodeMaterial());
  nullNode->material = new Zorvan::NullMaterial();
  nullNode->setName(Zorvan::String("nullMat"));
  exporter.root->addChild(nullNode);
  context.nullMaterialUid = nullNode->getUID();

  Reference<Zorvan::SceneNodeMaterial> defaultNode(new Zorvan::SceneNodeMaterial());
  defaultNode->material = makeDefaultMaterial(context);
  defaultNode->setName(Zorvan::String("default"));
  exporter.root->addChild(defaultNode);
  context.defaultMaterialUid = defaultNode->getUID();
}
