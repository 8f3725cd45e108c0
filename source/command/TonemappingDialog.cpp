/*
 * Connects the dialog's gadgets with the tonemapping and render-settings nodes of the active
 * render. InitValues and buildLayerGroup carry values from the nodes to the gadgets, and Command
 * carries them back by way of applyToActiveRender, which writes the whole set and then marks the
 * nodes. The nodes are shared with the render, so they are read and written under
 * gActiveRenderMutex. Message checks a refresh flag under the same mutex and refills the dialog
 * when it is set.
 */
#include "source/command/TonemappingDialog.h"

#include "c4d.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/command/LightLayerColour.h"
#include "source/command/TonemappingDialogIds.h"
#include "source/export/CameraResponseFunctions.h"

#include <algorithm>
#include <iterator>

namespace {

// Layout flags of the rebuilt groups and rows, and the scroll group's scroll flags.
constexpr LONG kFillLayout = 0x3f;
constexpr LONG kRowLayout = 0x39;
constexpr LONG kScrollFlags = 4;
constexpr LONG kRowBorder = 5 | BORDER_WITH_TITLE;
constexpr Real kMaxLayerBrightness = 5.0f;

// A real gadget's range as the host's set-real call takes it: the arrows' range and step, and the wider range
// that typed values may reach.
struct RealGadget {
  LONG id;
  double defaultValue;
  Real min, max, step, min2, max2;
};

// As an example of the two ranges, the arrows move the scale from 0 to 10 in steps of 0.1, while a
// typed value may go up to 1000000.
constexpr RealGadget kScale{IDC_TONEMAP_SCALE, 1.0, 0.0f, 10.0f, 0.1f, 0.0f, 1000000.0f};
constexpr RealGadget kPreScale{IDC_TONEMAP_PRE_SCALE, 4.0, 0.0f, 10.0f, 0.1f, 0.0f, 100000.0f};
constexpr RealGadget kPostScale{IDC_TONEMAP_POST_SCALE, 1.0, 0.0f, 10.0f, 0.1f, 0.0f, 100000.0f};
constexpr RealGadget kBurn{IDC_TONEMAP_BURN, 6.0, 1.001f, 10.0f, 0.1f, 1.001f, 100000.0f};
constexpr RealGadget kFilmIso{IDC_TONEMAP_FILM_ISO, 200.0, 0.001f, 200.0f, 1.0f, 0.001f, 100000.0f};
constexpr RealGadget kEvAdjust{IDC_TONEMAP_EV_ADJUST, 4.0, -10.0f, 10.0f, 0.1f, -100000.0f, 100000.0f};
// Both white-point gadgets have equal inner and outer ranges, so typing cannot go beyond what the
// arrows reach. The presets below lie inside 0.24 to 0.46, with x from 0.28474 to 0.44712 and y
// from 0.29302 to 0.4071.
constexpr RealGadget kWhitePointX{IDC_TONEMAP_WHITE_POINT_X, 0.333, 0.24f, 0.46f, 0.01f, 0.24f, 0.46f};
constexpr RealGadget kWhitePointY{IDC_TONEMAP_WHITE_POINT_Y, 0.333, 0.24f, 0.46f, 0.01f, 0.24f, 0.46f};

// The white-point presets of the preset combo box (illuminants E, D50, D55, D65, D75, A, B, C, 9300, F2, F7 and
// F11, in the order of the camera tag's white-balance choices).
struct WhitePointPreset {
  LONG id;
  Real x;
  Real y;
};

constexpr WhitePointPreset kWhitePointPresets[] = {
    {6020, 0.33304f, 0.33304f}, {6021, 0.34546f, 0.35834f}, {6022, 0.33212f, 0.3473f},  {6023, 0.31234f, 0.3289f},
    {6024, 0.299f, 0.31464f},   {6025, 0.44712f, 0.4071f},  {6026, 0.34822f, 0.35144f}, {6027, 0.31004f, 0.31602f},
    {6028, 0.28474f, 0.29302f}, {6029, 0.37168f, 0.3749f},  {6030, 0.3128f, 0.3289f},   {6031, 0.38042f, 0.37674f},
};

// The preset with the id; D65 for any other value.
const WhitePointPreset& whitePointPreset(LONG id) {
  auto it = std::find_if(std::begin(kWhitePointPresets), std::end(kWhitePointPresets),
                         [id](const WhitePointPreset& p) { return p.id == id; });
  if (it != std::end(kWhitePointPresets)) return *it;
  // This result is dereferenced without a check against the end, so the table must keep its D65
  // entry.
  return *std::find_if(std::begin(kWhitePointPresets), std::end(kWhitePointPresets),
                       [](const WhitePointPreset& p) { return p.id == IDC_TONEMAP_WHITE_BALANCE_D65; });
}

void setReal(GeDialog& dialog, const RealGadget& gadget, Real value) {
  dialog.SetReal(gadget.id, value, gadget.min, gadget.max, gadget.step, FORMAT_REAL, gadget.min2, gadget.max2);
}

// The node's value when there is a node, else the gadget's default.
template <class Node>
void setReal(GeDialog& dialog, const RealGadget& gadget, const Node* node, double Node::*field) {
  // The member pointer names the field to read, which lets one helper serve both the tonemapping
  // node and the white point.
  setReal(dialog, gadget, Real(node ? node->*field : gadget.defaultValue));
}

// A real gadget's value as a double, widened from the gadget's 32-bit float.
double realValue(const GeDialog& dialog, LONG id) {
  // Widening keeps the float's rounding: 0.1 in the gadget reaches the node as about 0.1000000015.
  Real value = 0.0f;
  dialog.GetReal(id, value);
  return double(value);
}

// The active render's tonemapping and render-settings nodes; either may be missing. gActiveRenderMutex is held.
struct ActiveNodes {
  ActiveNodes() {
    if (const Reference<Zorvan::SceneNodeRoot>& root = gActiveRender.sceneRoot) {
      tonemapping = root->getTonemapping();
      settings = root->getRenderSettings();
    }
  }
  Reference<Zorvan::SceneNodeTonemapping> tonemapping;
  Reference<Zorvan::SceneNodeRenderSettings> settings;
};

}  // namespace

Bool TonemappingDialog::CreateLayout() {
  if (!GeDialog::CreateLayout()) return FALSE;
  if (!LoadDialogResource(IDD_TONEMAPPING_DIALOG, nullptr, 0)) return FALSE;
  // Runs after the resource is loaded, since it empties and refills a group that must already be
  // in the layout.
  buildLayerGroup();
  return TRUE;
}

Bool TonemappingDialog::InitValues() {
  if (!GeDialog::InitValues()) return FALSE;
  Zorvan::Lock lock(gActiveRenderMutex);
  const ActiveNodes nodes;
  // These plain pointers borrow from the references in nodes, which keep the objects alive until
  // the method returns.
  const Zorvan::SceneNodeTonemapping* tonemapping = nodes.tonemapping.get();
  const Zorvan::SceneNodeRenderSettings* settings = nodes.settings.get();

  // Without a node the choice falls to Reinhard. A node with a type other than these three leaves
  // the gadget as it was.
  if (!tonemapping || tonemapping->tonemapping_type == Zorvan::TONEMAPPING_REINHARD)
    SetLong(IDC_TONEMAP_TYPE, IDC_TONEMAP_REINHARD);
  else if (tonemapping->tonemapping_type == Zorvan::TONEMAPPING_CAMERA)
    SetLong(IDC_TONEMAP_TYPE, IDC_TONEMAP_CAMERA);
  else if (tonemapping->tonemapping_type == Zorvan::TONEMAPPING_LINEAR)
    SetLong(IDC_TONEMAP_TYPE, IDC_TONEMAP_LINEAR);

  setReal(*this, kScale, tonemapping, &Zorvan::SceneNodeTonemapping::scale);
  setReal(*this, kPreScale, tonemapping, &Zorvan::SceneNodeTonemapping::pre_scale);
  setReal(*this, kPostScale, tonemapping, &Zorvan::SceneNodeTonemapping::post_scale);
  setReal(*this, kBurn, tonemapping, &Zorvan::SceneNodeTonemapping::burn);

  // InitValues runs again on every refresh, so the old entries are removed first or the list would
  // grow by a full set each time. The table ends with an empty name, and each entry's id is its
  // index in the table.
  FreeChilds(IDC_TONEMAP_CRF);
  for (LONG i = 0; CAMERA_RESPONSE_FUNCTIONS[i][0] != '\0'; ++i)
    AddChild(IDC_TONEMAP_CRF, i, CAMERA_RESPONSE_FUNCTIONS[i]);
  if (tonemapping) {
    const LONG index = findCameraResponseFunction(tonemapping->response_function_path.toStdString());
    // A path that is not in the table gives a negative index, and the list's choice is then left
    // alone.
    if (index >= 0) SetLong(IDC_TONEMAP_CRF, index);
  }

  setReal(*this, kFilmIso, tonemapping, &Zorvan::SceneNodeTonemapping::film_iso);
  setReal(*this, kEvAdjust, tonemapping, &Zorvan::SceneNodeTonemapping::ev_adjust);
  const Zorvan::WhitePoint* whitePoint = settings ? settings->whitePoint.get() : nullptr;
  setReal(*this, kWhitePointX, whitePoint, &Zorvan::WhitePoint::x);
  setReal(*this, kWhitePointY, whitePoint, &Zorvan::WhitePoint::y);
  // Zero is none of the preset ids 6020 to 6031, so the box claims no preset for a white point
  // that came from the node.
  SetLong(IDC_TONEMAP_WHITE_BALANCE, 0);
  return TRUE;
}

Bool TonemappingDialog::Command(LONG id, const BaseContainer& /*msg*/) {
  // The gadgets are brought into line before they are applied, because applyToActiveRender reads
  // them back. Choosing 6021, for instance, puts 0.34546 and 0.35834 into x and y, and those two
  // numbers are what reaches the render settings.
  if (id == IDC_TONEMAP_WHITE_POINT_X || id == IDC_TONEMAP_WHITE_POINT_Y) {
    SetLong(IDC_TONEMAP_WHITE_BALANCE, 0);
  } else if (id == IDC_TONEMAP_WHITE_BALANCE) {
    LONG chosen = 0;
    GetLong(IDC_TONEMAP_WHITE_BALANCE, chosen);
    const WhitePointPreset& preset = whitePointPreset(chosen);
    setReal(*this, kWhitePointX, preset.x);
    setReal(*this, kWhitePointY, preset.y);
  }
  applyToActiveRender();
  return TRUE;
}

void TonemappingDialog::applyToActiveRender() {
  // Held until the end, so code that takes the same mutex sees either none or all of these
  // changes.
  Zorvan::Lock lock(gActiveRenderMutex);
  if (!gActiveRender.sceneRoot) return;
  const ActiveNodes nodes;

  if (Zorvan::SceneNodeTonemapping* tonemapping = nodes.tonemapping.get()) {
    // Starts at a neutral value; a choice that matches none of the three ids leaves the node's
    // type unchanged.
    LONG kind = 0;
    GetLong(IDC_TONEMAP_TYPE, kind);
    if (kind == IDC_TONEMAP_LINEAR)
      tonemapping->tonemapping_type = Zorvan::TONEMAPPING_LINEAR;
    else if (kind == IDC_TONEMAP_CAMERA)
      tonemapping->tonemapping_type = Zorvan::TONEMAPPING_CAMERA;
    else if (kind == IDC_TONEMAP_REINHARD)
      tonemapping->tonemapping_type = Zorvan::TONEMAPPING_REINHARD;
    tonemapping->scale = realValue(*this, IDC_TONEMAP_SCALE);
    tonemapping->pre_scale = realValue(*this, IDC_TONEMAP_PRE_SCALE);
    tonemapping->post_scale = realValue(*this, IDC_TONEMAP_POST_SCALE);
    tonemapping->burn = realValue(*this, IDC_TONEMAP_BURN);
    // With -1 or an index beyond the table, the node keeps the response function it has.
    LONG responseFunction = -1;
    GetLong(IDC_TONEMAP_CRF, responseFunction);
    if (responseFunction >= 0 && responseFunction < CAMERA_RESPONSE_FUNCTION_COUNT)
      tonemapping->response_function_path = Zorvan::String(cameraResponseFunctionPath(responseFunction));
    tonemapping->film_iso = realValue(*this, IDC_TONEMAP_FILM_ISO);
    tonemapping->ev_adjust = realValue(*this, IDC_TONEMAP_EV_ADJUST);
    // The render loop takes the node once it sees the mark, so the mark comes after every value.
    tonemapping->setFlags(NODE_CHANGED_BY_DIALOG);
  }

  if (Zorvan::SceneNodeRenderSettings* settings = nodes.settings.get()) {
    settings->setWhitePoint(realValue(*this, IDC_TONEMAP_WHITE_POINT_X), realValue(*this, IDC_TONEMAP_WHITE_POINT_Y));
    if (!gIsRtEdition) {
      // The copied list holds references to the same layer objects, so the loop changes the layers
      // themselves; setLayerSettings then hands the list back to the node.
      Zorvan::Vector<Reference<Zorvan::LayerSetting>> layers = settings->layerSettings;
      for (uint64_t i = 0; i < layers.size(); ++i) {
        Zorvan::LayerSetting* layer = layers[i].get();
        // An empty entry is skipped but still uses up its index, which keeps i in step with the
        // rows that buildLayerGroup made.
        if (!layer) continue;
        Bool enabled = FALSE;
        GetBool(IDC_TONEMAP_LAYER_ENABLED_BASE + LONG(i), enabled);
        if (!enabled) {
          // Black takes the layer's light out of the picture. The colour field is not touched, so
          // switching the layer on again brings its colour back.
          layer->xyz = Vec3d{0.0, 0.0, 0.0};
          continue;
        }
        Vector colour(1.0f);
        Real brightness = 1.0f;
        GetColorField(IDC_TONEMAP_LAYER_VALUE_BASE + LONG(i), colour, brightness);
        layer->xyz = lightLayerXyz(colour, brightness);
      }
      settings->setLayerSettings(layers);
    }
    // As with the tonemapping node, the mark follows the white point and the layers, so the values
    // are complete when it is seen.
    settings->setFlags(NODE_CHANGED_BY_DIALOG);
  }
}

// Replaces the content of the layers group: a scroll group holds a one-column list, and the list
// holds one titled group per layer. In the RT edition the group is emptied and stays empty.
void TonemappingDialog::buildLayerGroup() {
  Zorvan::Lock lock(gActiveRenderMutex);
  const ActiveNodes nodes;
  if (!LayoutFlushGroup(IDC_TONEMAP_LAYERS_GROUP)) return;
  if (!gIsRtEdition) {
    ScrollGroupBegin(IDC_TONEMAP_LAYERS_SCROLL, kFillLayout, kScrollFlags);
    GroupBegin(IDC_TONEMAP_LAYER_LIST, kFillLayout, 1, 0, String(), 0);
    GroupBorder(0);
    GroupBorderSpace(2, 2, 2, 2);
    if (nodes.settings) {
      const Zorvan::Vector<Reference<Zorvan::LayerSetting>>& layers = nodes.settings->layerSettings;
      for (uint64_t i = 0; i < layers.size(); ++i) {
        // The row number is added to each base id, so layer 2 gets group 8660002, check box
        // 7660002 and colour field 6660002. The bases are a million apart, which keeps the ranges
        // from meeting. applyToActiveRender finds the gadgets by the same sums.
        const LONG row = LONG(i);
        const String name = layers[i] ? toHostString(layers[i]->name.toStdString()) : String();
        GroupBegin(IDC_TONEMAP_LAYER_ROW_BASE + row, kRowLayout, 1, 0, name, 0);
        GroupBorder(kRowBorder);
        GroupBorderSpace(4, 4, 2, 2);
        AddCheckbox(IDC_TONEMAP_LAYER_ENABLED_BASE + row, kRowLayout, 0, 0, "Enabled");
        SetBool(IDC_TONEMAP_LAYER_ENABLED_BASE + row, TRUE);
        AddColorField(IDC_TONEMAP_LAYER_VALUE_BASE + row, kRowLayout);
        // White at brightness 1 is also what applyToActiveRender assumes before it reads the
        // field; the brightness can be raised to 5.
        SetColorField(IDC_TONEMAP_LAYER_VALUE_BASE + row, Vector(1.0f), 1.0f, kMaxLayerBrightness, 0);
        GroupEnd();
      }
    }
    GroupEnd();
  }
  // Called once the groups are closed, so the host lays out the finished content. It is needed for
  // an emptied group as well.
  LayoutChanged(IDC_TONEMAP_LAYERS_GROUP);
}

LONG TonemappingDialog::Message(const BaseContainer& msg, BaseContainer& result) {
  bool refresh = false;
  {
    // The lock ends with this block because InitValues and buildLayerGroup take the same mutex
    // themselves. The flag is cleared before the rebuild, so one request leads to one refresh,
    // even if filling the gadgets sends further messages here.
    Zorvan::Lock lock(gActiveRenderMutex);
    if (gActiveRender.dialogRefreshPending) {
      gActiveRender.dialogRefreshPending = 0;
      refresh = true;
    }
  }
  if (refresh) {
    InitValues();
    buildLayerGroup();
  }
  // The message that triggered a refresh is still handled in the normal way, now with the new
  // gadgets in place.
  return GeDialog::Message(msg, result);
}
