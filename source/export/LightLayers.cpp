/*
 * Names the light layers from the context's map of layer keys to compact indices. It must run once
 * that map is filled, since a key added later gets no name here.
 */
#include "source/export/LightLayers.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"

namespace {

constexpr LONG userLayerCount = 10;

}  // namespace

void assignLightLayer(SceneExporter& exporter, const String& name, LONG index) {
  if (index < 0) return;
  // Widened before the addition so that position + 1 cannot overflow at the largest LONG.
  const std::uint64_t position = std::uint64_t(index);
  if (exporter.lightLayers.size() < position + 1) exporter.lightLayers.resize(position + 1);
  exporter.lightLayers[position] = new Zorvan::LayerSetting(toZorvanString(name), Vec3d{1.0, 1.0, 1.0}, 1.0);
}

void addLightLayers(SceneExporter& exporter, const Reference<Zorvan::SceneNodeRenderSettings>& renderSettings) {
  if (exporter.context) {
    const ExportContext& ctx = *exporter.context;
    for (LONG k = 0; k < userLayerCount; ++k) {
      // Key and index differ: if key 3 was given index 0, "Layer 4" goes to entry 0.
      auto found = ctx.lightLayerIds.find(k);
      if (found == ctx.lightLayerIds.end()) continue;
      const String defaultName = String("Layer ") + LongToString(k + 1);
      String name = defaultName;
      if (ctx.renderSettings) {
        const String userName = ctx.renderSettings->GetString(ZORVAN_RS_LIGHT_LAYER_NAME_1 + k);
        if (userName != defaultName) name = defaultName + String(": ") + userName;
      }
      assignLightLayer(exporter, name, found->second);
    }
  }
  // Outside the context check, so the list is handed over even without a context.
  if (renderSettings) renderSettings->setLayerSettings(exporter.lightLayers);
}
