/*
 * Builds the light tag's panel and runs its IES preview. The preview takes two separate host
 * messages: the button makes renderIesPreview choose an image path, store it in the container,
 * rewrite the preview scene and launch the renderer; a later bitmap request makes
 * handOverPreviewImage load the file from that stored path. The display itself has no stored
 * value, so GetDParameter and SetDParameter handle it apart from the other settings. Both preview
 * steps check the stored path before they use it.
 */
#include "source/tag/MyLightTag.h"

#include "c4d.h"
#include "source/DescriptionElements.h"
#include "source/LightLayerCycle.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/RendererLaunch.h"
#include "source/RendererLocation.h"
#include "source/tag/IesPreview.h"
#include "source/tag/LightTagIds.h"
#include "source/GuardedPluginData.h"

#include <new>
#include <initializer_list>

namespace {

// The renderer serves the preview on this port in network mode.
constexpr LONG kPreviewPort = 7777;

// Shows one group and hides the other three: for RGB, only the RGB group stays visible.
void showChosenSpectrum(Description* description, LONG spectrum) {
  struct Kind {
    LONG spectrum;
    LONG group;
  };
  const Kind kinds[] = {{LIGHTTAG_SPECTRUM_PEAK, LIGHTTAG_PEAK_GROUP},
                        {LIGHTTAG_SPECTRUM_RGB, LIGHTTAG_RGB_GROUP},
                        {LIGHTTAG_SPECTRUM_BLACKBODY, LIGHTTAG_BLACKBODY_GROUP},
                        {LIGHTTAG_SPECTRUM_UNIFORM, LIGHTTAG_UNIFORM_GROUP}};
  bool known = false;
  for (const Kind& k : kinds) known = known || k.spectrum == spectrum;
  // Another value leaves the groups as the resource gives them.
  if (!known) return;
  for (const Kind& k : kinds) setHidden(description, {k.group}, k.spectrum != spectrum);
}

// Writes the preview scene and starts the renderer on it, rendering into the tag's preview image.
Bool renderIesPreview(BaseList2D* tag) {
  BaseContainer* data = tag->GetDataInstance();
  Filename iesFile = data->GetFilename(LIGHTTAG_IES_FILE);
  if (!iesFile.Content()) return TRUE;

  Filename image = data->GetFilename(LIGHTTAG_IES_PREVIEW_IMAGE);
  // A valid stored path is used again, so repeated previews of one tag go to the same file. An
  // empty or foreign path is replaced by a new one.
  if (!isIesPreviewImagePath(image)) {
    GeFCreateDir(iesPreviewRendersFolder());
    image = makeIesPreviewImagePath();
    if (!image.Content()) {
      GePrint(toHostString("No free name for the IES preview image in '" + toStdString(iesPreviewRendersFolder()) +
                           "'; the preview is not rendered."));
      return TRUE;
    }
    // Stored before the launch, because the bitmap request finds the image only through this
    // setting.
    data->SetFilename(LIGHTTAG_IES_PREVIEW_IMAGE, image);
  }

  Filename renderer;
  // The user is asked only if the first search fails, and the second search then checks the result
  // of that answer.
  if (!findRendererDirectory(renderer, false, false)) {
    askRendererDirectory();
    if (!findRendererDirectory(renderer, false, false)) return FALSE;
  }

  // The scene must be saved before the renderer starts on it. If that fails the launch is skipped,
  // since the renderer would show the previous profile or none.
  if (!writeIesPreviewScene(iesFile)) return TRUE;
  launchRenderer(iesPreviewScenePath(), true, kPreviewPort, image, -1);
  return TRUE;
}

// The tag's preview image, when the renderer has written it.
void handOverPreviewImage(BaseList2D* tag, DescriptionGetBitmap* request) {
  // The fallback name lies outside the renders folder and fails the check below, so a tag without
  // a preview leaves the request unanswered.
  Filename image = tag->GetDataInstance()->GetFilename(LIGHTTAG_IES_PREVIEW_IMAGE, Filename("NOPATH"));
  if (!isIesPreviewImagePath(image) || !GeFExist(image)) return;
  BaseBitmap* bitmap = BaseBitmap::Alloc();
  // On success the request takes over the bitmap, so it must not be freed here; if the file cannot
  // be read as an image, the bitmap is freed and the request stays empty.
  if (bitmap->Init(image, -1) == IMAGE_OK)
    request->bmp = bitmap;
  else
    BaseBitmap::Free(bitmap);
}

}  // namespace

NodeData* MyLightTag::Alloc() { return new (std::nothrow) GuardedTagData<MyLightTag>("the light tag"); }

// RGB is the starting spectrum, so the panel opens with the RGB group; the values of the other
// spectra are filled in as well and are ready when the user switches.
Bool MyLightTag::Init(GeListNode* node) {
  BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  data->SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_RGB);
  data->SetVector(LIGHTTAG_RGB_COLOUR, Vector(1.0f, 1.0f, 1.0f));
  data->SetReal(LIGHTTAG_RGB_GAMMA, 2.2f);
  data->SetReal(LIGHTTAG_UNIFORM_VALUE, 1.0f);
  data->SetReal(LIGHTTAG_BLACKBODY_TEMPERATURE, 6500.0f);
  data->SetReal(LIGHTTAG_BLACKBODY_GAIN, 1.0f);
  data->SetReal(LIGHTTAG_PEAK_MIN, 300.0f);
  data->SetReal(LIGHTTAG_PEAK_WIDTH, 550.0f);
  data->SetReal(LIGHTTAG_PEAK_VALUE, 200.0f);
  data->SetReal(LIGHTTAG_BASE_VALUE, 0.0f);
  data->SetLong(LIGHTTAG_EMISSION_SCALE_MEASURE, LIGHTTAG_MEASURE_LUMINANCE);
  data->SetReal(LIGHTTAG_EMISSION_SCALE_VALUE, 100.0f);
  data->SetBool(LIGHTTAG_IES_PROFILE, FALSE);
  data->SetBool(LIGHTTAG_USE_EMISSION_SCALE, FALSE);
  data->SetLong(LIGHTTAG_LIGHT_LAYER, 0);
  return TRUE;
}

// Reacts to the preview button and the preview display only; other messages, and those without
// data, are answered with TRUE.
Bool MyLightTag::Message(GeListNode* node, LONG type, void* data) {
  auto* tag = static_cast<BaseList2D*>(node);
  if (!tag || !data) return TRUE;
  if (type == HOST_MSG_BUTTON_COMMAND) {
    if (static_cast<DescriptionCommand*>(data)->id[0].id == LIGHTTAG_IES_PREVIEW_BUTTON) return renderIesPreview(tag);
  } else if (type == HOST_MSG_GET_BITMAP) {
    auto* request = static_cast<DescriptionGetBitmap*>(data);
    if (request->id[0].id == LIGHTTAG_IES_PREVIEW_DISPLAY) handOverPreviewImage(tag, request);
  }
  return TRUE;
}

Bool MyLightTag::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!node || !description || !description->LoadDescription(ID_LIGHT_TAG)) return FALSE;
  auto* tag = static_cast<BaseList2D*>(node);
  BaseContainer* data = tag->GetDataInstance();
  // Needs the loaded description, because it fills the choice of an element in it. The document is
  // passed along as the source of the layer names.
  if (!fillLightLayerCycle(description, data, LIGHTTAG_LIGHT_LAYER, tag->GetDocument())) return FALSE;

  if (gIsRtEdition.load()) setHidden(description, {LIGHTTAG_LIGHT_LAYER, LIGHTTAG_LIGHT_LAYER_GROUP}, true);
  showChosenSpectrum(description, data->GetLong(LIGHTTAG_SPECTRUM));
  setHidden(description, {LIGHTTAG_IES_FILE}, !data->GetBool(LIGHTTAG_IES_PROFILE));
  setHidden(description, {LIGHTTAG_EMISSION_SCALE_MEASURE, LIGHTTAG_EMISSION_SCALE_VALUE},
            !data->GetBool(LIGHTTAG_USE_EMISSION_SCALE));
  // The path is managed by the preview code, so the user never gets a field to edit it.
  setHidden(description, {LIGHTTAG_IES_PREVIEW_IMAGE}, true);
  flags |= DESCFLAGS_DESC_LOADED;
  return TRUE;
}

// The flag tells the host that the value has been supplied here. For other parameters the flag
// stays clear, and the host reads them from the container.
Bool MyLightTag::GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) {
  if (id[0].id == LIGHTTAG_IES_PREVIEW_DISPLAY) {
    BitmapButtonStruct value;
    value.node = static_cast<BaseList2D*>(node);
    value.id = id;
    value.dirty = 0;
    data = BitmapButtonData(value);
    flags |= DESCFLAGS_PARAM_GET;
  }
  return TRUE;
}

Bool MyLightTag::SetDParameter(GeListNode* /*node*/, const DescID& id, const GeData& /*data*/, LONG& flags) {
  // Marks the display as dealt with, so the host does not try to store a bitmap button in the
  // container.
  if (id[0].id == LIGHTTAG_IES_PREVIEW_DISPLAY) flags |= DESCFLAGS_PARAM_SET;
  return TRUE;
}

LONG MyLightTag::Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                         LONG /*priority*/, LONG /*flags*/) {
  return EXECUTION_RESULT_OK;
}

bool registerMyLightTag() {
  String name = GeLoadString(IDS_LIGHT_TAG);
  if (!name.Content()) return true;
  return RegisterTagPlugin(ID_LIGHT_TAG, name, 1, MyLightTag::Alloc, "tMyLightTag", "LightTag.tif", 0) != FALSE;
}
