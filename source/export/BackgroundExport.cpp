/*
 * Adds one background-settings node under the scene root and fills it as the environment setting
 * demands. The node is attached before it is filled, so a background material that is turned down
 * leaves an empty node behind rather than none. The sun and sky branch also writes to the export
 * context, where it enters the layers under the two keys below. Both fill functions read the
 * render settings, so the case without settings is dealt with before either can run.
 */
#include "source/export/BackgroundExport.h"

#include "c4d.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/LightLayers.h"
#include "source/export/MaterialEntry.h"
#include "source/export/ModelEmission.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/SceneExporter.h"
#include "source/export/SpectrumMakers.h"
#include "source/export/VectorConversion.h"
#include "source/shader/CustomZorvanMaterialIds.h"

namespace {

// Light-layer keys of the sun and of the sky (the user's layers are 0..9).
constexpr LONG sunLayerKey = -2;
// Negative keys keep these two apart from the user's layers in lightLayerIds.
constexpr LONG skyLayerKey = -1;

Reference<Zorvan::Material> makeUniformWhiteEmitter() {
  Reference<Zorvan::DiffuseMaterial> white(new Zorvan::DiffuseMaterial());
  // An empty reference instead of an albedo: the material is described by its emission alone.
  white->albedo = Reference<Zorvan::WavelengthDependentParam>();
  white->base_emission = new Zorvan::ConstantWavelengthDependentParam(makeUniformSpectrum(1.0f));
  return white;
}

void fillSunSky(SceneExporter& exporter, Zorvan::SceneNodeBackgroundSettings& node, const BaseContainer& settings) {
  ExportContext& context = *exporter.context;
  Reference<Zorvan::SunSkyMaterial> sunSky(new Zorvan::SunSkyMaterial());

  // Stands when no direction object is linked. With one, the direction is the reverse of the
  // object's global z axis (v3), so turning the object moves the sun while its position has no
  // effect.
  Vector direction(1.0f, 1.0f, 1.0f);
  if (BaseObject* directionObject = settings.GetObjectLink(ZORVAN_RS_SUN_DIRECTION_OBJECT, context.document))
    direction = -directionObject->GetMg().v3;
  sunSky->sundir = toZorvanVector(direction, true);
  sunSky->turbidity = double(settings.GetReal(ZORVAN_RS_TURBIDITY, 0.0f));
  sunSky->extra_atmospheric = settings.GetBool(ZORVAN_RS_EXTRA_ATMOSPHERIC, FALSE) != 0;

  if (settings.GetBool(ZORVAN_RS_SEPARATE_SUN_SKY_LAYERS, FALSE)) {
    sunSky->sun_layer = 0;
    sunSky->sky_layer = 1;
    assignLightLayer(exporter, String("Sun"), 0);
    assignLightLayer(exporter, String("Sky"), 1);
    context.lightLayerIds.emplace(sunLayerKey, 0);
    context.lightLayerIds.emplace(skyLayerKey, 1);
  } else {
    // Sun and sky share layer 0, so one name is assigned and the map gets the sky key alone;
    // sunLayerKey is entered only in the separate case.
    sunSky->sun_layer = 0;
    sunSky->sky_layer = 0;
    assignLightLayer(exporter, String("Sun/Sky"), 0);
    context.lightLayerIds.emplace(skyLayerKey, 0);
  }
  sunSky->model =
      Zorvan::String(settings.GetBool(ZORVAN_RS_CAPTURED_SIMULATION_SKY, FALSE) ? "captured-simulation" : "original");
  node.background_material = sunSky;
}

bool fillBackgroundMaterial(SceneExporter& exporter, Zorvan::SceneNodeBackgroundSettings& node,
                            const BaseContainer& settings) {
  ExportContext& context = *exporter.context;
  BaseMaterial* material = settings.GetMaterialLink(ZORVAN_RS_BACKGROUND_MATERIAL, context.document);
  // The type must be checked before the container is read, because the ZMAT_ ids have their
  // meaning only in this kind of material.
  if (!material || material->GetType() != ID_CUSTOM_ZORVAN_MATERIAL) return false;
  const BaseContainer& materialSettings = *material->GetDataInstance();
  // A background lights the scene through its emission, so a material with emission switched off
  // is turned down before anything is written to the node.
  if (!materialSettings.GetBool(ZMAT_EMISSION_ENABLE, FALSE)) return false;
  node.background_material = exportBackgroundMaterial(material, &context);
  node.emission_scale = makeEmissionScaleFromMaterial(materialSettings, Zorvan::SceneNode::NO_UID);
  return true;
}

}  // namespace

bool addBackgroundSettings(SceneExporter& exporter) {
  if (!exporter.context || !exporter.root) return false;
  Reference<Zorvan::SceneNodeBackgroundSettings> node(new Zorvan::SceneNodeBackgroundSettings());
  exporter.root->addChild(node);

  const BaseContainer* settings = exporter.context->renderSettings;
  if (!settings) {
    node->background_material = makeUniformWhiteEmitter();
    return true;
  }
  switch (settings->GetLong(ZORVAN_RS_ENVIRONMENT, 0)) {
    case ZORVAN_RS_ENVIRONMENT_SUN_SKY:
      fillSunSky(exporter, *node, *settings);
      return true;
    case ZORVAN_RS_ENVIRONMENT_BACKGROUND_MATERIAL:
      return fillBackgroundMaterial(exporter, *node, *settings);
    // Any other choice is a valid environment without a background material, hence true.
    default:
      return true;
  }
}
