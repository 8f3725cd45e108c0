/*
 * Builds, merges, copies and writes the renderer's settings. The typed setters wrap each value in
 * a new setting object in the table, and the typed getters check the stored type before they read
 * it back. Merge and clone copy the setting objects, so the resulting node can be changed apart
 * from its sources, and writeXML turns each value into text. The layer methods fill every gap
 * after a resize, because merging, cloning and writing dereference each layer without a null
 * check.
 */
#include "sdk/scene/SceneNodeRenderSettings.h"

#include <cstdio>
#include <string>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

namespace {

// Set and read like any other key, but the renderer must never see it in a scene document.
const char* const unwrittenKey = "gpu_path_tracing";

// Largest index setLayerName accepts.
constexpr int32_t maxLayerIndex = 65535;

// Layers made here differ only in name: each gets the vector (1, 1, 1) and the factor 1.0.
Reference<LayerSetting> makeLayer(const String& name) {
  return Reference<LayerSetting>(new LayerSetting(name, Vec3d{1.0, 1.0, 1.0}, 1.0));
}

// The number is the zero-based position, so the first default layer is "Layer 0".
Reference<LayerSetting> makeDefaultLayer(uint64_t index) { return makeLayer(String("Layer " + std::to_string(index))); }

}  // namespace

SceneNodeRenderSettings::SceneNodeRenderSettings() { setName(String("Render Settings")); }

SceneNodeRenderSettings::~SceneNodeRenderSettings() {
  // The table goes first, then the members from the last to the first.
  settings.clear();
}

// Each call builds a fresh node, so a caller may change the result without affecting later
// defaults. Render region, GPU device and layers stay unset, and writeXML then leaves them out.
Reference<SceneNodeRenderSettings> SceneNodeRenderSettings::getDefaults() {
  Reference<SceneNodeRenderSettings> node(new SceneNodeRenderSettings());
  SceneNodeRenderSettings& s = *node;

  // The order of these calls decides the order of the written settings.
  s.setBool("bidirectional", true);
  s.setBool("verbose", false);
  s.setBool("write_aperture_preview", false);
  s.setBool("save_tonemapped_exr", false);
  s.setBool("save_untonemapped_exr", false);
  s.setBool("save_zvi", false);
  s.setBool("save_png", true);
  s.setBool("auto_choose_num_threads", true);
  s.setBool("cache_trees", true);
  s.setBool("metropolis", true);
  s.setBool("hybrid", false);
  s.setBool("logging", true);
  s.setBool("watermark", false);
  s.setBool("aperture_diffraction", false);
  s.setBool("post_process_diffraction", true);
  s.setBool("material_id_tracer", false);
  s.setBool("render_foreground_alpha", false);
  s.setBool("depth_pass", false);
  s.setBool("shadow_pass", false);
  s.setBool("info_overlay", false);
  s.setBool("wait_for_slave_frames_on_stop", false);
  s.setBool("close_gui_on_halt", false);
  s.setBool("save_images_on_close", false);
  s.setBool("glass_acceleration", false);
  s.setBool("vignetting", true);
  s.setBool("merging", true);
  s.setBool("dithering", true);
  s.setInt("max_depth", 10000);
  s.setInt("max_num_consec_rejections", 10000);
  s.setInt("num_threads", 1);
  s.setInt("width", 800);
  s.setInt("height", 600);
  s.setInt("super_sample_factor", 2);
  s.setInt("bih_tri_threshold", 1100000);
  s.setBool("batched", false);
  s.setBool("gpu", false);
  s.setBool("use_opencl", false);
  s.setInt("gpu_device_number", -1);
  // The setter used here fixes the type a reader must ask for: halt_time is stored as a double, so
  // getInt on it throws even though -1.0 is a whole number.
  s.setDouble("image_save_period", 60.0);
  s.setDouble("halt_time", -1.0);
  s.setDouble("halt_samples_per_pixel", -1.0);
  s.setDouble("frame_upload_period", 40.0);
  s.setDouble("large_mutation_prob", 0.4);
  s.setDouble("max_change", 0.01);
  s.setDouble("display_period", 10.0);

  s.splatFilter = new SplatFilterFastBox();
  // The radius is a single-precision constant: 1.600000023841858 once widened.
  s.downsizeFilter = new DownsizeFilterMNCubic(0.0, 1.0, static_cast<double>(1.6f));
  s.whitePoint = new WhitePoint(1.0 / 3.0, 1.0 / 3.0);
  return node;
}

// Neither argument may be null, as both are dereferenced at once. The result keeps the name its
// constructor gives it, since the base fields of a and b are not copied here, unlike in clone.
Reference<SceneNodeRenderSettings> SceneNodeRenderSettings::merge(const Reference<SceneNodeRenderSettings>& a,
                                                                  const Reference<SceneNodeRenderSettings>& b) {
  Reference<SceneNodeRenderSettings> merged(new SceneNodeRenderSettings());
  SceneNodeRenderSettings& m = *merged;

  for (const SettingsTable::Entry& entry : a->settings) {
    // Null when b lacks the key, and a's value is then used. With width 800 in a and 1920 in b,
    // the merged node gets a copy of the 1920 setting.
    const Reference<BaseSetting>* winner = b->settings.find(entry.key);
    m.settings.set(entry.key, (winner ? *winner : entry.value)->clone());
  }
  // Keys present in both already hold b's value from the first loop, so this one adds only the
  // keys that a lacks.
  for (const SettingsTable::Entry& entry : b->settings)
    if (!m.settings.contains(entry.key)) m.settings.set(entry.key, entry.value->clone());

  // Each of these members is taken whole from one side: b's filter replaces a's entirely, with no
  // mixing of their parameters. When neither side has one, the member stays empty.
  if (b->splatFilter)
    m.splatFilter = b->splatFilter->clone();
  else if (a->splatFilter)
    m.splatFilter = a->splatFilter->clone();
  if (b->downsizeFilter)
    m.downsizeFilter = b->downsizeFilter->clone();
  else if (a->downsizeFilter)
    m.downsizeFilter = a->downsizeFilter->clone();
  if (b->renderRegion)
    m.renderRegion = b->renderRegion->clone();
  else if (a->renderRegion)
    m.renderRegion = a->renderRegion->clone();
  if (b->selectedGPUDevice)
    m.selectedGPUDevice = b->selectedGPUDevice->clone();
  else if (a->selectedGPUDevice)
    m.selectedGPUDevice = a->selectedGPUDevice->clone();
  if (b->whitePoint)
    m.whitePoint = new WhitePoint(b->whitePoint->x, b->whitePoint->y);
  else if (a->whitePoint)
    m.whitePoint = new WhitePoint(a->whitePoint->x, a->whitePoint->y);

  // The layer list also comes from one side only. If a has three layers and b has one, the result
  // has one; a's three are used only when b has none.
  const Vector<Reference<LayerSetting>>& layers = b->layerSettings.empty() ? a->layerSettings : b->layerSettings;
  m.layerSettings.reserve(layers.size());
  for (const Reference<LayerSetting>& layer : layers) m.layerSettings.push_back(layer->clone());
  return merged;
}

Reference<SceneNode> SceneNodeRenderSettings::clone() const {
  Reference<SceneNodeRenderSettings> copy(new SceneNodeRenderSettings());
  // Unlike merge, a clone also takes over the base node's fields, replacing what the constructor
  // set where they overlap.
  copyBaseFieldsTo(*copy);
  for (const SettingsTable::Entry& entry : settings) copy->settings.set(entry.key, entry.value->clone());
  if (renderRegion) copy->renderRegion = renderRegion->clone();
  if (splatFilter) copy->splatFilter = splatFilter->clone();
  if (downsizeFilter) copy->downsizeFilter = downsizeFilter->clone();
  if (selectedGPUDevice) copy->selectedGPUDevice = selectedGPUDevice->clone();
  if (whitePoint) copy->whitePoint = new WhitePoint(whitePoint->x, whitePoint->y);
  // The resize only makes empty positions; the loop then puts a copy of the layer into each,
  // keeping the order.
  copy->layerSettings.resize(layerSettings.size());
  for (uint64_t i = 0; i < layerSettings.size(); ++i) copy->layerSettings[i] = layerSettings[i]->clone();
  return copy;
}

void SceneNodeRenderSettings::remapReferences(const UIDNodeMap&) {}

void SceneNodeRenderSettings::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "renderer_settings");
  writeUIDAndName(stream, depth + 1);

  // Keys are element names of their own and are written as they stand.
  std::string line;
  for (const SettingsTable::Entry& entry : settings) {
    // Only the output skips this key: it stays in the table, so getBool still reads it and clones
    // and merges carry it along.
    if (entry.key == unwrittenKey) continue;
    // Assigning resets the line left by the previous setting and indents it one level below the
    // enclosing tag. At depth 1, the key width with the text 800 gives two tabs, then
    // <width>800</width>.
    line.assign(depth + 1, '\t');
    line += '<';
    line += entry.key.view();
    line += '>';
    line += entry.value->toString().view();
    line += "</";
    line += entry.key.view();
    line += ">\n";
    stream.writeString(String(line));
  }

  // Unset members write no element at all, so a reader of the document cannot tell them from
  // members that were never known.
  if (renderRegion) renderRegion->writeXML(stream, depth + 1);
  if (splatFilter) splatFilter->writeXML(stream, depth + 1);
  if (downsizeFilter) downsizeFilter->writeXML(stream, depth + 1);
  if (whitePoint) whitePoint->writeXML(stream, depth + 1);
  for (const Reference<LayerSetting>& layer : layerSettings) layer->writeXML(stream, depth + 1);
  if (selectedGPUDevice) selectedGPUDevice->writeXML(stream, depth + 1);

  writeCloseTag(stream, depth, "renderer_settings");
}

void SceneNodeRenderSettings::doVisit(NodeVisitor& visitor) {
  // The settings hold no uids of other nodes, so shifting the node's own uid is enough.
  if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
}

bool SceneNodeRenderSettings::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeRenderSettings::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeRenderSettings::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::fputs("TODO: IMPLEMENT SceneNodeRenderSettings::doIsEqual()", stdout);
  return true;
}

void SceneNodeRenderSettings::setBool(const String& key, bool value) {
  // A new object replaces the old one instead of the value being changed in place, so another
  // holder of the old setting keeps its value.
  settings.set(key, Reference<BaseSetting>(new BoolSetting(value)));
}

void SceneNodeRenderSettings::setInt(const String& key, int32_t value) {
  settings.set(key, Reference<BaseSetting>(new IntSetting(value)));
}

void SceneNodeRenderSettings::setDouble(const String& key, double value) {
  settings.set(key, Reference<BaseSetting>(new DoubleSetting(value)));
}

// Looks the key up, then compares the stored type with the requested one. The getters rely on this
// check for their static_cast, so the type passed must match the class they cast to. The returned
// reference points into the table's setting and should not be kept across a set of the same key.
const BaseSetting& SceneNodeRenderSettings::settingOfType(const String& key, int32_t type,
                                                          const char* wrongTypeMessage) const {
  const Reference<BaseSetting>* found = settings.find(key);
  if (!found) throw ZorvanException(String("Tried to read missing setting '") + key + String("'"));
  // The message must end with an opening quote, because the key and the closing quote are appended
  // to it, as in 'width'.
  if ((*found)->type != type) throw ZorvanException(String(wrongTypeMessage) + key + String("'"));
  return **found;
}

bool SceneNodeRenderSettings::getBool(const String& key) const {
  return static_cast<const BoolSetting&>(
             settingOfType(key, SETTING_TYPE_BOOL, "Tried to read setting as a bool that was of different type: '"))
      .value;
}

int32_t SceneNodeRenderSettings::getInt(const String& key) const {
  return static_cast<const IntSetting&>(
             settingOfType(key, SETTING_TYPE_INT, "Tried to read setting as an int that was of different type: '"))
      .value;
}

double SceneNodeRenderSettings::getDouble(const String& key) const {
  return static_cast<const DoubleSetting&>(
             settingOfType(key, SETTING_TYPE_DOUBLE, "Tried to read setting as a double that was of different type: '"))
      .value;
}

bool SceneNodeRenderSettings::hasSetting(const String& key) const { return settings.contains(key); }

void SceneNodeRenderSettings::setWhitePoint(double x, double y) { whitePoint = new WhitePoint(x, y); }

void SceneNodeRenderSettings::setSelectedGPUDevice(const Reference<GPUDeviceSettings>& device) {
  selectedGPUDevice = device;
}

void SceneNodeRenderSettings::setLayerSettings(const Vector<Reference<LayerSetting>>& layers) {
  // The references are assigned, not cloned, so the layers remain shared with the caller; only the
  // empty positions get new objects.
  layerSettings = layers;
  fillEmptyLayers();
}

void SceneNodeRenderSettings::ensureNumLayers(uint32_t count) {
  // The list ends up with exactly count layers. From two layers, a count of 4 adds "Layer 2" and
  // "Layer 3", while a count of 1 drops the second.
  layerSettings.resize(count);
  fillEmptyLayers();
}

void SceneNodeRenderSettings::setLayerName(int32_t index, const String& name) {
  // This test must come before the cast, which would turn a negative index into a huge position.
  // The upper limit keeps the list at 65536 layers or fewer when it grows here.
  if (index < 0 || index > maxLayerIndex) return;
  const uint64_t position = static_cast<uint64_t>(index);
  if (position >= layerSettings.size()) {
    // With two layers and index 5, the list grows to six and positions 2 to 5 get default names;
    // position 5 is then replaced below.
    layerSettings.resize(position + 1);
    fillEmptyLayers();
  }
  // The whole layer is replaced, not just renamed, so other values set on the old one are lost.
  layerSettings[position] = makeLayer(name);
}

void SceneNodeRenderSettings::fillEmptyLayers() {
  // Layers already present are left alone, so this can run after any resize.
  for (uint64_t i = 0; i < layerSettings.size(); ++i)
    if (!layerSettings[i]) layerSettings[i] = makeDefaultLayer(i);
}

}  // namespace Zorvan
