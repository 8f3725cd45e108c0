/*
 * Builds a light's emission spectrum and hangs a diffuse material that emits it under the scene
 * root. The settings come from the light tag's container when the light has one, otherwise from
 * the host light's own. The new node's uid is left in the export context, where each further light
 * replaces it, so a light's geometry has to be exported after its own material and before the next
 * light's.
 */
#include "source/export/EmitterMaterials.h"

#include "c4d.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "source/export/SpectrumMakers.h"
#include "source/tag/LightTagIds.h"

#include <cstdint>

namespace {

// Brightness is multiplied into the colour before the conversion: colour (1, 0.5, 0) at brightness
// 2 goes in as (2, 1, 0), with no clamp here.
Reference<Zorvan::Spectrum> hostLightSpectrum(const BaseContainer& lightSettings) {
  const Vector colour = lightSettings.GetVector(HOST_LIGHT_COLOR);
  const Real brightness = lightSettings.GetReal(HOST_LIGHT_BRIGHTNESS);
  return makeRGBSpectrum(colour * brightness, HOST_LIGHT_GAMMA, 1.0f);
}

}  // namespace

Reference<Zorvan::Spectrum> makeLightTagSpectrum(const BaseContainer& tag) {
  switch (tag.GetLong(LIGHTTAG_SPECTRUM, 0)) {
    case LIGHTTAG_SPECTRUM_BLACKBODY:
      return makeBlackBodySpectrum(tag.GetReal(LIGHTTAG_BLACKBODY_TEMPERATURE, 0.0f),
                                   tag.GetReal(LIGHTTAG_BLACKBODY_GAIN, 0.0f));
    case LIGHTTAG_SPECTRUM_UNIFORM:
      return makeUniformSpectrum(tag.GetReal(LIGHTTAG_UNIFORM_VALUE, 0.0f));
    case LIGHTTAG_SPECTRUM_PEAK:
      return makePeakSpectrum(tag.GetReal(LIGHTTAG_PEAK_MIN, 0.0f), tag.GetReal(LIGHTTAG_PEAK_WIDTH, 0.0f),
                              tag.GetReal(LIGHTTAG_BASE_VALUE, 0.0f), tag.GetReal(LIGHTTAG_PEAK_VALUE, 0.0f));
    default:
      return makeRGBSpectrum(tag.GetVector(LIGHTTAG_RGB_COLOUR, Vector(0.0f)), tag.GetReal(LIGHTTAG_RGB_GAMMA, 0.0f),
                             1.0f);
  }
}

bool makeLightEmitterMaterial(SceneExporter& exporter, BaseObject* light) {
  if (!light) return false;
  ExportContext& context = *exporter.context;

  Reference<Zorvan::SceneNodeMaterial> node(new Zorvan::SceneNodeMaterial());
  Reference<Zorvan::DiffuseMaterial> material(new Zorvan::DiffuseMaterial());

  Reference<Zorvan::Spectrum> spectrum;
  // Stays 0 for a light without a light tag, which thus shares a layer with tagged lights set to
  // 0.
  LONG layerKey = 0;
  if (BaseTag* tag = light->GetTag(ID_LIGHT_TAG, 0)) {
    const BaseContainer* settings = tag->GetDataInstance();
    layerKey = settings->GetLong(LIGHTTAG_LIGHT_LAYER, 0);
    spectrum = makeLightTagSpectrum(*settings);
  } else {
    spectrum = hostLightSpectrum(*light->GetDataInstance());
  }
  // The material takes the compact index, not the key: if 5 is the first key used in the export it
  // becomes 0, and a later 2 becomes 1.
  material->layer = static_cast<std::uint32_t>(context.getOrAssignId(layerKey));
  material->base_emission =
      Reference<Zorvan::WavelengthDependentParam>(new Zorvan::ConstantWavelengthDependentParam(spectrum));

  node->material = material;
  node->setName(Zorvan::String("defaultLight"));
  exporter.root->addChild(node);
  context.lightMaterialUid = node->getUID();
  return true;
}
