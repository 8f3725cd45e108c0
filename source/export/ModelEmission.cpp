/*
 * Fills a scene model's lists of emission scales and IES profiles from the host's settings, tying
 * each entry to a material by uid. One path, addLightTagEmission, reads a light's tag and uses the
 * context's light material uid. The other, addMaterialEmission, goes through an object's materials
 * and uses the uid of the node exported for each. Both append profiles through makeIESProfile. The
 * uids are only read here, so the material nodes must be in the context before either path runs.
 */
#include "source/export/ModelEmission.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/RelativePaths.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/tag/LightTagIds.h"

namespace {

// Translates the tag's menu choice into the renderer's measure. A value outside the four choices,
// such as one from a damaged setting, falls back to luminous flux.
std::int32_t lightTagMeasure(LONG choice) {
  switch (choice) {
    case LIGHTTAG_MEASURE_LUMINOUS_FLUX:
      return Zorvan::EmissionScale::LUMINOUS_FLUX;
    case LIGHTTAG_MEASURE_LUMINOUS_INTENSITY:
      return Zorvan::EmissionScale::LUMINOUS_INTENSITY;
    case LIGHTTAG_MEASURE_LUMINANCE:
      return Zorvan::EmissionScale::LUMINANCE;
    case LIGHTTAG_MEASURE_LUMINOUS_EMITTANCE:
      return Zorvan::EmissionScale::LUMINOUS_EMITTANCE;
    default:
      return Zorvan::EmissionScale::LUMINOUS_FLUX;
  }
}

// The material numbers its choices with ids of its own, so it needs a separate switch from the
// light tag's, with the same fallback.
std::int32_t materialMeasure(LONG choice) {
  switch (choice) {
    case ZMAT_MEASURE_LUMINOUS_FLUX:
      return Zorvan::EmissionScale::LUMINOUS_FLUX;
    case ZMAT_MEASURE_LUMINOUS_INTENSITY:
      return Zorvan::EmissionScale::LUMINOUS_INTENSITY;
    case ZMAT_MEASURE_LUMINANCE:
      return Zorvan::EmissionScale::LUMINANCE;
    case ZMAT_MEASURE_LUMINOUS_EMITTANCE:
      return Zorvan::EmissionScale::LUMINOUS_EMITTANCE;
    default:
      return Zorvan::EmissionScale::LUMINOUS_FLUX;
  }
}

// Without a context there is no light material, and NO_UID marks the entry as tied to none.
std::uint32_t lightMaterialUid(const SceneExporter& exporter) {
  return exporter.context ? exporter.context->lightMaterialUid : Zorvan::SceneNode::NO_UID;
}

}  // namespace

void addLightTagEmission(SceneExporter& exporter, Zorvan::SceneNodeModel& model, BaseTag* lightTag) {
  if (!lightTag) return;
  const BaseContainer& settings = *lightTag->GetDataInstance();
  makeEmissionScaleFromLightTag(exporter, model, settings);
  if (settings.GetBool(LIGHTTAG_IES_PROFILE, FALSE)) {
    // The path is passed on just as the tag holds it, whereas addMaterialEmission first makes its
    // paths relative to the scene's folder.
    const String path = settings.GetFilename(LIGHTTAG_IES_FILE).GetString();
    makeIESProfile(exporter, model, lightMaterialUid(exporter), toZorvanString(path));
  }
}

void makeEmissionScaleFromLightTag(SceneExporter& exporter, Zorvan::SceneNodeModel& model,
                                   const BaseContainer& tagSettings) {
  if (!tagSettings.GetBool(LIGHTTAG_USE_EMISSION_SCALE, FALSE)) return;
  Reference<Zorvan::EmissionScale> scale(new Zorvan::EmissionScale());
  scale->setMaterialUID(lightMaterialUid(exporter));
  scale->measure = lightTagMeasure(tagSettings.GetLong(LIGHTTAG_EMISSION_SCALE_MEASURE, 0));
  // A tag without a stored value gives 100, while a material without one gives 0 in
  // makeEmissionScaleFromMaterial.
  scale->value = double(tagSettings.GetReal(LIGHTTAG_EMISSION_SCALE_VALUE, 100.0f));
  model.emission_scales.push_back(scale);
}

Reference<Zorvan::EmissionScale> makeEmissionScaleFromMaterial(const BaseContainer& materialSettings,
                                                               std::uint32_t materialUid) {
  if (!materialSettings.GetBool(ZMAT_USE_EMISSION_SCALE, FALSE)) return Reference<Zorvan::EmissionScale>();
  Reference<Zorvan::EmissionScale> scale(new Zorvan::EmissionScale());
  scale->setMaterialUID(materialUid);
  scale->measure = materialMeasure(materialSettings.GetLong(ZMAT_EMISSION_SCALE_MEASURE, 0));
  scale->value = double(materialSettings.GetReal(ZMAT_EMISSION_SCALE_VALUE, 0.0f));
  return scale;
}

void addMaterialEmission(SceneExporter& exporter, Zorvan::SceneNodeModel& model,
                         const std::vector<BaseMaterial*>& materials) {
  if (!exporter.context) return;
  ExportContext& context = *exporter.context;
  for (BaseMaterial* material : materials) {
    // Only the custom material has emission settings; another material's container may use the same ids
    // for something else.
    if (!material || material->GetType() != ID_CUSTOM_ZORVAN_MATERIAL) continue;
    // Entries refer to a material by the uid of its exported node, so a material with no node, or
    // with a null one, has nothing to refer to and is skipped.
    auto found = context.materialNodes.find(material);
    if (found == context.materialNodes.end() || !found->second) continue;
    const std::uint32_t uid = found->second->getUID();
    const BaseContainer& settings = *material->GetDataInstance();

    Reference<Zorvan::EmissionScale> scale = makeEmissionScaleFromMaterial(settings, uid);
    if (scale) model.emission_scales.push_back(scale);

    if (settings.GetBool(ZMAT_IES_PROFILE, FALSE)) {
      const String file = settings.GetFilename(ZMAT_IES_FILE).GetString();
      // An enabled profile with no file chosen adds no profile; the material's emission scale has
      // already been appended and stays.
      if (!file.Content()) continue;
      const std::string relative = makeRelativePath(toStdString(context.sceneDirectory), toStdString(file));
      makeIESProfile(exporter, model, uid, Zorvan::String(relative));
    }
  }
}

// Appends without looking for an earlier profile of the same uid, so calling it twice for one
// material leaves two entries in the model.
void makeIESProfile(SceneExporter& /*exporter*/, Zorvan::SceneNodeModel& model, std::uint32_t materialUid,
                    const Zorvan::String& path) {
  Reference<Zorvan::IESProfile> profile(new Zorvan::IESProfile());
  profile->path = path;
  profile->setMaterialUID(materialUid);
  model.ies_profiles.push_back(profile);
}

Filename defaultIesProfilePath() { return GeGetPluginPath() + Filename("presets") + Filename("default.ies"); }
