// The custom material's preview in the host: the material and the materials it uses are copied into the
// preview document, a cached preview document is turned into a scene for this renderer, and the preview image
// is rendered through the host's document render with this renderer's engine.
#include <unordered_map>

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/ObjectWalks.h"
#include "source/PluginIds.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/CameraTagIds.h"
#include "source/export/RenderSettingsIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/LinkedMaterials.h"
#include "source/tag/LightTagIds.h"

namespace {

// How far the preview scene's floor ("Polygon") moves away along z, and the size of its area lights.
constexpr Real kFloorShift = 1100.0f;
constexpr Real kAreaLightSize = 400.0f;
// Lights after the one named "Light" give this share of their blackbody light.
constexpr Real kFillLightGain = 0.4f;

BaseObject* findObjectNamed(BaseDocument* doc, const char* name) {
  AtomArray objects;
  gatherObjects(doc->GetFirstObject(), &objects);
  const String wanted(name);
  for (LONG i = 0; i < objects.GetCount(); ++i) {
    auto* op = static_cast<BaseObject*>(objects.GetIndex(i));
    if (op->GetName() == wanted) return op;
  }
  return nullptr;
}

BaseMaterial* findMaterialNamed(BaseDocument* doc, const char* name) {
  const String wanted(name);
  for (BaseMaterial* mat = doc->GetFirstMaterial(); mat; mat = mat->GetNext())
    if (mat->GetName() == wanted) return mat;
  return nullptr;
}

// The materials being copied, each with its copy; a link back to one of them leads to its copy instead of
// copying it again, which ends cycles of custom materials.
using CopyPath = std::unordered_map<const BaseMaterial*, BaseMaterial*>;

// A copy of mat inserted into the preview document, with copies of the materials it uses (looked up in the
// source document) linked in place of the originals; null when the host cannot clone mat.
BaseMaterial* copyIntoPreview(BaseMaterial* mat, BaseDocument* preview, const BaseDocument* source, CopyPath& path) {
  auto* copy = static_cast<BaseMaterial*>(mat->GetClone(0, nullptr));
  if (!copy) return nullptr;
  preview->InsertMaterial(copy);
  if (mat->GetType() != ID_CUSTOM_ZORVAN_MATERIAL) return copy;

  path.emplace(mat, copy);
  BaseContainer* data = copy->GetDataInstance();
  for (LONG id : followedMaterialLinks(data)) {
    BaseMaterial* linked = data->GetMaterialLink(id, source);
    if (!linked) continue;
    auto onPath = path.find(linked);
    BaseMaterial* linkedCopy = onPath != path.end() ? onPath->second : copyIntoPreview(linked, preview, source, path);
    if (linkedCopy) data->SetLink(id, linkedCopy);
  }
  path.erase(mat);
  return copy;
}

void addRenderSettings(RenderData* rd) {
  PluginVideoPost* vp = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  if (!vp) return;
  rd->InsertVideoPost(vp);
  vp->DelBit(BIT_VIDEOPOST_DISABLED);
  BaseContainer* data = vp->GetDataInstance();
  data->SetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, TRUE);
  data->SetLong(ZORVAN_RS_MAX_DEPTH, 100);
  data->SetLong(ZORVAN_RS_RENDER_MODE, ZORVAN_RS_RENDER_MODE_BIDIRECTIONAL);
  data->SetBool(ZORVAN_RS_PREVIEW_SCENE, TRUE);
  data->SetBool(ZORVAN_RS_SAVE_ZVI, FALSE);
  data->SetReal(ZORVAN_RS_IMAGE_SAVE_PERIOD, 1000000.0f);
  data->SetLong(ZORVAN_RS_SCENE_UNIT, ZORVAN_RS_SCENE_UNIT_CM);
}

// Every host light becomes an area light with a blackbody light tag; the lights after "Light" are dimmer fills.
void makeAreaLights(BaseDocument* doc) {
  AtomArray objects;
  gatherObjects(doc->GetFirstObject(), &objects);
  const String keyLight("Light");
  bool afterKeyLight = false;
  for (LONG i = 0; i < objects.GetCount(); ++i) {
    auto* op = static_cast<BaseObject*>(objects.GetIndex(i));
    if (op->GetType() == Olight) {
      if (BaseTag* tag = BaseTag::Alloc(ID_LIGHT_TAG)) {
        op->InsertTag(tag);
        tag->GetDataInstance()->SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_BLACKBODY);
        if (afterKeyLight) tag->GetDataInstance()->SetReal(LIGHTTAG_BLACKBODY_GAIN, kFillLightGain);
      }
      BaseContainer* light = op->GetDataInstance();
      light->SetLong(HOST_LIGHT_TYPE, HOST_LIGHT_TYPE_AREA);
      light->SetReal(HOST_LIGHT_AREA_SIZE_X, kAreaLightSize);
      light->SetReal(HOST_LIGHT_AREA_SIZE_Y, kAreaLightSize);
    }
    if (op->GetName() == keyLight) afterKeyLight = true;
  }
}

void addCameraTag(BaseDocument* doc) {
  BaseDraw* view = doc->GetRenderBaseDraw();
  BaseObject* camera = view ? view->GetSceneCamera(doc) : nullptr;
  if (!camera) return;
  BaseTag* tag = BaseTag::Alloc(ID_CAMERA_TAG);
  if (!tag) return;
  camera->InsertTag(tag);
  BaseContainer* data = tag->GetDataInstance();
  data->SetReal(CAMERATAG_F_NUMBER, 64.0f);
  data->SetReal(CAMERATAG_SHUTTER_SPEED, 1000.0f);
  data->SetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_CAMERA);
  data->SetReal(CAMERATAG_FILM_ISO, 200.0f);
  data->SetReal(CAMERATAG_EV_ADJUST, -6.5f);
  data->SetLong(CAMERATAG_SUPER_SAMPLE_FACTOR, 2);
  data->SetLong(CAMERATAG_CRF, 28);
}

void addFloorBackground(BaseDocument* doc) {
  BaseMaterial* floor = findMaterialNamed(doc, "Floor");
  if (!floor) return;
  BaseShader* shader = BaseShader::Alloc(Xbitmap);
  if (!shader) return;
  shader->GetDataInstance()->SetFilename(HOST_BITMAPSHADER_FILENAME,
                                         GeGetPluginPath() + Filename("res") + Filename("previewBackground.jpg"));
  floor->GetDataInstance()->SetLink(HOST_MATERIAL_COLOR_SHADER, shader);
  floor->InsertShader(shader);
}

}  // namespace

Bool CustomZorvanMaterial::preparePreviewScene(BaseMaterial* mat, MatPreviewPrepareScene* request) {
  if (!request || !request->doc) return FALSE;
  BaseDocument* preview = request->doc;
  if (request->sourceDoc) preview->SetDocumentPath(request->sourceDoc->GetDocumentPath());

  CopyPath path;
  BaseMaterial* previewMaterial = copyIntoPreview(mat, preview, GetActiveDocument(), path);

  BaseObject* object = findObjectNamed(preview, "Object");
  if (object && request->state) {
    Matrix turn;
    if (!request->state->GetUserMatrix(&turn)) request->state->SetDefaultMatrix(request->matrix);
  }
  if (!previewMaterial) return FALSE;
  if (request->link) request->link->SetLink(previewMaterial);
  if (object)
    if (auto* tag = static_cast<TextureTag*>(object->GetTag(Ttexture))) tag->SetMaterial(previewMaterial);
  request->scenePrepared = 1;
  return TRUE;
}

Bool CustomZorvanMaterial::modifyPreviewScene(MatPreviewModifyScene* request) {
  BaseDocument* doc = request ? request->cachedDoc : nullptr;
  if (!doc) return FALSE;
  if (findRenderSettings(doc)) return TRUE;
  RenderData* rd = doc->GetActiveRenderData();
  if (!rd) return FALSE;
  addRenderSettings(rd);

  if (BaseMaterial* environment = findMaterialNamed(doc, "Environment")) {
    environment->Remove();
    BaseMaterial::Free(environment);
  }
  if (BaseObject* sky = findObjectNamed(doc, "Sky")) {
    sky->Remove();
    BaseObject::Free(sky);
  }
  makeAreaLights(doc);
  if (BaseObject* floor = findObjectNamed(doc, "Polygon")) {
    Matrix m = floor->GetMl();
    m.off.z += kFloorShift;
    floor->SetMl(m);
  }
  addCameraTag(doc);
  addFloorBackground(doc);
  return TRUE;
}

namespace {

// Render flags of a material preview: a preview render whose image goes to the caller's bitmap.
constexpr LONG kPreviewRenderFlags = 9;
// The host's own render engine.
constexpr LONG kHostRenderEngine = 1;

// Samples per pixel of the preview render for a preview quality; 48 for anything unlisted.
Real previewSamplesPerPixel(LONG quality) {
  switch (quality) {
    case ZMAT_PREVIEW_24:
      return 24.0f;
    case ZMAT_PREVIEW_96:
      return 96.0f;
    case ZMAT_PREVIEW_192:
      return 192.0f;
    default:
      return 48.0f;
  }
}

}  // namespace

Bool CustomZorvanMaterial::generatePreviewImage(BaseMaterial* mat, MatPreviewGenerateImage* request) {
  if (previewGivenUp_) return FALSE;
  if (!request || !request->doc || request->noRender) return TRUE;
  BaseDocument* doc = request->doc;
  RenderData* rd = doc->GetActiveRenderData();
  BaseContainer* settings = findRenderSettings(doc);

  const BaseContainer* data = mat->GetDataInstance();
  const BaseDocument* linkDoc = mat->GetDocument();
  const bool emptyBlend = data->GetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE) == ZMAT_TYPE_BLEND &&
                          !data->GetMaterialLink(ZMAT_BLEND_MATERIAL_A, linkDoc) &&
                          !data->GetMaterialLink(ZMAT_BLEND_MATERIAL_B, linkDoc);
  const LONG quality = data->GetLong(ZMAT_PREVIEW_QUALITY, ZMAT_PREVIEW_48);
  if (emptyBlend || !rd || !settings || quality == ZMAT_PREVIEW_OFF) {
    request->result = MATPREVIEW_RESULT_NO_IMAGE;
    previewGivenUp_ = true;
    return TRUE;
  }
  BaseBitmap* bitmap = request->bitmap;
  // Nothing to render into.
  if (!bitmap) return TRUE;

  settings->SetReal(ZORVAN_RS_HALT_SPP, previewSamplesPerPixel(quality));
  BaseContainer* renderData = rd->GetDataInstance();
  renderData->SetLong(HOST_RDATA_RENDER_ENGINE, request->hostEngine ? kHostRenderEngine : ID_ZORVAN_RENDER_SETTINGS);
  renderData->SetLong(HOST_RDATA_XRES, bitmap->GetBw());
  renderData->SetLong(HOST_RDATA_YRES, bitmap->GetBh());
  renderData->SetLong(HOST_RDATA_5002, 1);
  const BaseContainer renderSettings = *renderData;
  request->result = RenderDocument(doc, renderSettings, nullptr, nullptr, bitmap, kPreviewRenderFlags, request->thread);
  if (request->result == MATPREVIEW_RESULT_NO_IMAGE) previewGivenUp_ = true;
  return TRUE;
}
