/*
 * Keeps the renderer's settings in the container of a video-post node and shapes the host's dialog
 * around them. Init fills the container; from then on GetDDescription decides which elements show
 * and GetDEnabling which of them can be edited, while SetDParameter reacts to a new value before
 * the base class handles it. Rendering is left to the InHostRender member, to which Execute passes
 * the host's calls. The list of GPU devices and the edition flag are globals, so the dialog
 * reflects what they hold when the description is loaded.
 */
#include "source/object/ZorvanRenderSettings.h"

#include "c4d.h"
#include "source/DescriptionElements.h"
#include "source/GuardedPluginData.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/RenderSettingsInitialValues.h"
#include "source/object/ZorvanMessageData.h"
#include "source/shader/CustomZorvanMaterialIds.h"

#include <initializer_list>
#include <new>
#include <string>

namespace {

constexpr LONG kVideoPostInfo = 8;
constexpr LONG kVideoPostPriority = 100;
// The bit by which an element tells the host that it uses a material.
constexpr LONG kMarkedMaterialBit = 4;

// The node is not tested here, so callers must rule out null first.
BaseContainer* dataOf(GeListNode* node) { return static_cast<BaseList2D*>(node)->GetDataInstance(); }

// Every value outside 1 to 4 gives the custom unit, including the 0 that Init falls back to when
// the host has no unit stored. Init stores a custom scale of 1.0 to go with it.
LONG sceneUnitFromPreference(LONG unit) {
  switch (unit) {
    case 1:
      return ZORVAN_RS_SCENE_UNIT_KM;
    case 2:
      return ZORVAN_RS_SCENE_UNIT_M;
    case 3:
      return ZORVAN_RS_SCENE_UNIT_CM;
    case 4:
      return ZORVAN_RS_SCENE_UNIT_MM;
    default:
      return ZORVAN_RS_SCENE_UNIT_CUSTOM;
  }
}

// These are the modes for which GetDEnabling opens the mutation parameters.
bool isMetropolis(LONG mode) {
  return mode == ZORVAN_RS_RENDER_MODE_MLT_PATH_TRACING || mode == ZORVAN_RS_RENDER_MODE_MLT_BIDIRECTIONAL;
}

}  // namespace

NodeData* ZorvanRenderSettings::Alloc() {
  return new (std::nothrow) GuardedVideoPostData<ZorvanRenderSettings>("the render settings");
}

// The same member serves every call on this node, so the scene exported in one stage is still
// there for the next.
LONG ZorvanRenderSettings::Execute(PluginVideoPost* node, VideoPostStruct* vps) { return render_.execute(node, vps); }

Bool ZorvanRenderSettings::Init(GeListNode* node) {
  if (!node) return FALSE;
  BaseContainer* data = dataOf(node);
  // The values the export's render-settings node reads, then the rest.
  const BaseContainer exported = renderSettingsInitialValues(GeGetProcessorCount());
  // Entries are copied one by one, which leaves anything else in the container alone. The
  // assignments below come later and would win over an exported default with the same ID.
  for (LONG i = 0; i < exported.GetEntryCount(); ++i) data->SetData(exported.GetIndexId(i), *exported.GetIndexData(i));

  data->SetReal(ZORVAN_RS_TURBIDITY, 2.4f);
  data->SetReal(ZORVAN_RS_CUSTOM_UNIT_SCALE, 1.0f);
  data->SetBool(ZORVAN_RS_RESERVED_1359, FALSE);
  data->SetBool(ZORVAN_RS_DISABLED_1361, FALSE);
  data->SetLong(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_NONE);
  data->SetBool(ZORVAN_RS_EXTRA_ATMOSPHERIC, FALSE);
  // The host's unit is read only when the node is initialised, so changing the preference later
  // does not alter the stored unit.
  data->SetLong(ZORVAN_RS_SCENE_UNIT, sceneUnitFromPreference(GetWorldContainer().GetLong(HOST_PREF_UNIT, 0)));
  data->SetBool(ZORVAN_RS_SEPARATE_SUN_SKY_LAYERS, FALSE);
  data->SetFilename(ZORVAN_RS_SCENE_FILE, Filename());
  data->SetBool(ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT, FALSE);
  data->SetBool(ZORVAN_RS_LAUNCHER_FLAG_1, TRUE);
  data->SetBool(ZORVAN_RS_LAUNCHER_FLAG_2, FALSE);
  data->SetBool(ZORVAN_RS_NETWORK_MASTER, FALSE);
  data->SetLong(ZORVAN_RS_NETWORK_PORT, 7100);
  data->SetBool(ZORVAN_RS_SAVE_SCENE, FALSE);
  data->SetBool(ZORVAN_RS_ANIMATION, FALSE);
  data->SetBool(ZORVAN_RS_PREVIEW_SCENE, FALSE);
  data->SetBool(ZORVAN_RS_CAPTURED_SIMULATION_SKY, TRUE);
  return TRUE;
}

Bool ZorvanRenderSettings::Message(GeListNode* node, LONG type, void* data) {
  if (type != MSG_MARK_MATERIALS) return VideoPostData::Message(node, type, data);
  // Only a message without data marks the material; one that carries data is answered TRUE with
  // nothing done.
  if (!data && node) {
    // The mark is added to the bits already set, so the material's other bits survive.
    if (BaseMaterial* background = dataOf(node)->GetMaterialLink(ZORVAN_RS_BACKGROUND_MATERIAL, node->GetDocument()))
      background->SetAllBits(background->GetAllBits() | kMarkedMaterialBit);
  }
  return TRUE;
}

void ZorvanRenderSettings::addGpuDeviceCycle(Description* description, BaseContainer* data, BaseDocument* document) {
  if (!description || !data || !document) return;
  // The label is taken from the loaded description, so LoadDescription must have run before. If
  // the element is missing, the stored index is left as it is too.
  const BaseContainer* element = description->GetParameterI(DescID(DescLevel(ZORVAN_RS_GPU_DEVICE)));
  if (!element) return;
  const String label = element->GetString(DESC_NAME);

  LONG selected = data->GetLong(ZORVAN_RS_GPU_DEVICE, 0);
  BaseContainer cycle;
  const LONG count = LONG(gGpuDevices.size());
  for (LONG i = 0; i < count; ++i) {
    const GpuDeviceInfo& device = gGpuDevices[std::uint64_t(i)];
    const std::string name(device.name.data() ? device.name.data() : "", device.name.size());
    cycle.SetString(i, toHostString(name + (device.kind == GpuDeviceInfo::KIND_CUDA ? " CUDA" : " OpenCL")));
  }
  // With two devices, 0 and 1 are kept and a stored 2 becomes 0. With no device at all, 0 is
  // stored although the choice is empty.
  if (selected < 0 || selected >= count) selected = 0;

  // The element is rebuilt from the type's defaults: only its label is carried over from the
  // resource.
  BaseContainer settings = GetCustomDataTypeDefault(DTYPE_LONG);
  settings.SetString(DESC_NAME, label);
  settings.SetContainer(DESC_CYCLE, cycle);
  data->SetLong(ZORVAN_RS_GPU_DEVICE, selected);
  description->SetParameter(DescID(DescLevel(ZORVAN_RS_GPU_DEVICE, DTYPE_LONG, 0)), settings,
                            DescID(DescLevel(HOST_DESC_VIDEOPOST_GROUP)));
}

Bool ZorvanRenderSettings::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!node || !description || !description->LoadDescription(ID_ZORVAN_RENDER_SETTINGS)) return FALSE;
  BaseContainer* data = dataOf(node);
  // This has to follow LoadDescription, and it may write to the container as well as to the
  // description, because it corrects the stored device index.
  addGpuDeviceCycle(description, data, node->GetDocument());

  if (gIsRtEdition.load() != 0)
    setHidden(description,
              {ZORVAN_RS_NETWORK_GROUP, ZORVAN_RS_LIGHT_LAYERS_GROUP, ZORVAN_RS_SAVE_UNTONEMAPPED_EXR,
               ZORVAN_RS_SAVE_TONEMAPPED_EXR},
              true);
  // Only the custom unit has a scale to enter. A container without a unit counts as centimetres,
  // which hides the scale.
  setHidden(description, {ZORVAN_RS_CUSTOM_UNIT_SCALE},
            data->GetLong(ZORVAN_RS_SCENE_UNIT, ZORVAN_RS_SCENE_UNIT_CM) != ZORVAN_RS_SCENE_UNIT_CUSTOM);
  // Each known choice leaves the unused groups hidden, and the sun-sky and material choices also
  // show their own. An unknown value keeps both groups as the resource defines them.
  switch (data->GetLong(ZORVAN_RS_ENVIRONMENT, 0)) {
    case ZORVAN_RS_ENVIRONMENT_BACKGROUND_MATERIAL:
      setHidden(description, {ZORVAN_RS_SUN_SKY_GROUP}, true);
      setHidden(description, {ZORVAN_RS_BACKGROUND_MATERIAL_GROUP}, false);
      break;
    case ZORVAN_RS_ENVIRONMENT_NONE:
      setHidden(description, {ZORVAN_RS_SUN_SKY_GROUP, ZORVAN_RS_BACKGROUND_MATERIAL_GROUP}, true);
      break;
    case ZORVAN_RS_ENVIRONMENT_SUN_SKY:
      setHidden(description, {ZORVAN_RS_SUN_SKY_GROUP}, false);
      setHidden(description, {ZORVAN_RS_BACKGROUND_MATERIAL_GROUP}, true);
      break;
    default:
      break;
  }
  setHidden(description, {ZORVAN_RS_NUM_THREADS}, data->GetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, FALSE) == 1);
  setHidden(description, {ZORVAN_RS_PREVIEW_SCENE}, true);
  flags |= DESCFLAGS_DESC_LOADED;
  return TRUE;
}

Bool ZorvanRenderSettings::GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                                        const BaseContainer* itemDescription) {
  if (!node) return FALSE;
  const BaseContainer& bc = *dataOf(node);
  auto on = [&bc](LONG parameter) { return bc.GetBool(parameter, FALSE) != 0; };
  switch (id[0].id) {
    case ZORVAN_RS_TURBIDITY:
    case ZORVAN_RS_EXTRA_ATMOSPHERIC:
      return !on(ZORVAN_RS_CAPTURED_SIMULATION_SKY);
    case ZORVAN_RS_MAX_NUM_CONSEC_REJECTIONS:
    case ZORVAN_RS_LARGE_MUTATION_PROB:
    case ZORVAN_RS_MAX_CHANGE:
      // A container without a render mode counts as bidirectional MLT, so the mutation parameters
      // can then be edited.
      return isMetropolis(bc.GetLong(ZORVAN_RS_RENDER_MODE, ZORVAN_RS_RENDER_MODE_MLT_BIDIRECTIONAL));
    case ZORVAN_RS_RENDER_MODE:
      // SetDParameter puts the mode to path tracing when the GPU is switched on; locking the
      // element keeps the user from choosing another mode while it stays on.
      return !on(ZORVAN_RS_GPU);
    case ZORVAN_RS_DISABLED_1361:
      return FALSE;
    case ZORVAN_RS_SCENE_FILE:
      // The path can be edited only while it is used: with saving on and "next to document" also
      // on, it is greyed out.
      return on(ZORVAN_RS_SAVE_SCENE) && !on(ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT);
    case ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT:
      return on(ZORVAN_RS_SAVE_SCENE);
    case ZORVAN_RS_OUTPUT_FILE:
      return on(ZORVAN_RS_SET_OUTPUT_PATH) && !on(ZORVAN_RS_OUTPUT_NEXT_TO_SCENE);
    case ZORVAN_RS_OUTPUT_NEXT_TO_SCENE:
      // Placing the output next to the scene needs both a saved scene and a set output path, so
      // either switch being off disables it.
      return on(ZORVAN_RS_SAVE_SCENE) && on(ZORVAN_RS_SET_OUTPUT_PATH);
    case ZORVAN_RS_CLAY_COLOUR:
      return on(ZORVAN_RS_CLAY_RENDER);
    case ZORVAN_RS_GPU_DEVICE:
      return on(ZORVAN_RS_GPU);
    default:
      return VideoPostData::GetDEnabling(node, id, data, flags, itemDescription);
  }
}

Bool ZorvanRenderSettings::SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) {
  // The reactions run before the base class gets the new value, and none of them stops it from
  // going there.
  if (node) {
    switch (id[0].id) {
      case ZORVAN_RS_BACKGROUND_MATERIAL: {
        // Any element without the emission switch on draws the warning, whatever its kind; the link is kept.
        BaseList2D* linked = data.GetLink(node->GetDocument());
        // The warning is posted as a core message and not shown here, so the change goes through
        // without waiting for a message box.
        if (linked && !linked->GetDataInstance()->GetBool(ZMAT_EMISSION_ENABLE, FALSE))
          postZorvanMessage("Warning:\nBackground materials must have emission enabled.");
        break;
      }
      case ZORVAN_RS_GPU:
        // Switching the GPU off again leaves path tracing in place, as the earlier mode is not
        // remembered.
        if (data.GetLong() != 0) dataOf(node)->SetLong(ZORVAN_RS_RENDER_MODE, ZORVAN_RS_RENDER_MODE_PATH_TRACING);
        break;
      default:
        break;
    }
  }
  return VideoPostData::SetDParameter(node, id, data, flags);
}

bool registerZorvanRenderSettings() {
  const String name = GeLoadString(IDS_ZORVAN_RENDER_SETTINGS);
  if (!name.Content()) return true;
  return RegisterVideoPostPlugin(ID_ZORVAN_RENDER_SETTINGS, name, kVideoPostInfo, ZorvanRenderSettings::Alloc,
                                 "ozorvanrendersettings", 0, kVideoPostPriority) != FALSE;
}
