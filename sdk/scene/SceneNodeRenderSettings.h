// The renderer's settings in a scene: an open table of typed values by key (written in the table's iteration
// order, which follows from its hash), the filters, white point, render region, GPU device and light layers.
#pragma once

#include <cstdint>

#include "sdk/scene/DownsizeFilter.h"
#include "sdk/scene/GPUDeviceSettings.h"
#include "sdk/scene/LayerSetting.h"
#include "sdk/scene/RenderRegion.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SplatFilter.h"
#include "sdk/scene/TypedSetting.h"
#include "sdk/scene/WhitePoint.h"
#include "utils/containers/HashMap.h"

namespace Zorvan {

class SceneNodeRenderSettings : public SceneNode {
 public:
  using SettingsTable = HashMap<String, Reference<BaseSetting>>;

  SceneNodeRenderSettings();
  ~SceneNodeRenderSettings() override;

  // The 45 default settings, a fast-box splat filter, a cubic downsize filter and the equal-energy white point.
  static Reference<SceneNodeRenderSettings> getDefaults();
  // Every key of both; b's value wins where both have one, b's members where b has them.
  static Reference<SceneNodeRenderSettings> merge(const Reference<SceneNodeRenderSettings>& a,
                                                  const Reference<SceneNodeRenderSettings>& b);

  int32_t getType() const override { return NODE_TYPE_RENDER_SETTINGS; }
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  bool doIsEqual(const SceneNode& other) const override;

  // Insert or replace; a value of another kind replaces the old one under the same key.
  void setBool(const String& key, bool value);
  void setInt(const String& key, int32_t value);
  void setDouble(const String& key, double value);
  // No conversion: a missing key or a value of another kind throws ZorvanException.
  bool getBool(const String& key) const;
  int32_t getInt(const String& key) const;
  double getDouble(const String& key) const;
  bool hasSetting(const String& key) const;

  void setWhitePoint(double x, double y);
  void setSelectedGPUDevice(const Reference<GPUDeviceSettings>& device);

  // The layer list is kept without gaps: every position that would be empty gets "Layer <index>".
  void setLayerSettings(const Vector<Reference<LayerSetting>>& layers);
  void ensureNumLayers(uint32_t count);
  // Index outside 0..65535 is ignored; otherwise the layer at index becomes a new one with this name.
  void setLayerName(int32_t index, const String& name);

  SettingsTable settings;
  Reference<SplatFilter> splatFilter;
  Reference<DownsizeFilter> downsizeFilter;
  Reference<WhitePoint> whitePoint;
  Reference<RenderRegion> renderRegion;
  Reference<GPUDeviceSettings> selectedGPUDevice;
  Vector<Reference<LayerSetting>> layerSettings;

 private:
  const BaseSetting& settingOfType(const String& key, int32_t type, const char* wrongTypeMessage) const;
  void fillEmptyLayers();
};

}  // namespace Zorvan
