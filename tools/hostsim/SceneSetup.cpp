#include "tools/hostsim/SceneSetup.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/BaseVideoPost.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"
#include "tools/hostsim/SceneExport.h"

#include <cmath>
#include <string>

namespace {

Vector normalised(const Vector& v) {
  const Real length = v.Len();
  return length > 0.0f ? v / length : Vector(0.0f, 0.0f, 1.0f);
}

// The parameters a new render-settings video post holds (the video post itself is not registered yet, so its
// node is bare and gets them here).
BaseContainer renderSettingsDefaults() {
  BaseContainer bc;
  bc.SetLong(ZORVAN_RS_MAX_DEPTH, 10000);
  bc.SetLong(ZORVAN_RS_MAX_NUM_CONSEC_REJECTIONS, 1000);
  bc.SetReal(ZORVAN_RS_HALT_TIME, -1.0f);
  bc.SetBool(ZORVAN_RS_SAVE_ZVI, TRUE);
  bc.SetLong(ZORVAN_RS_RENDER_MODE, ZORVAN_RS_RENDER_MODE_BIDIRECTIONAL);
  bc.SetReal(ZORVAN_RS_LARGE_MUTATION_PROB, 0.4f);
  bc.SetReal(ZORVAN_RS_MAX_CHANGE, 0.01f);
  bc.SetBool(ZORVAN_RS_LOGGING, TRUE);
  bc.SetReal(ZORVAN_RS_DISPLAY_PERIOD, 60.0f);
  bc.SetReal(ZORVAN_RS_IMAGE_SAVE_PERIOD, 300.0f);
  bc.SetBool(ZORVAN_RS_SAVE_UNTONEMAPPED_EXR, FALSE);
  bc.SetBool(ZORVAN_RS_SAVE_TONEMAPPED_EXR, FALSE);
  bc.SetLong(ZORVAN_RS_NUM_THREADS, 8);
  bc.SetBool(ZORVAN_RS_CACHE_TREES, TRUE);
  bc.SetLong(ZORVAN_RS_BIH_TRI_THRESHOLD, 800);
  bc.SetReal(ZORVAN_RS_HALT_SPP, -1.0f);
  bc.SetBool(ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS, TRUE);
  bc.SetBool(ZORVAN_RS_CLAY_RENDER, FALSE);
  bc.SetBool(ZORVAN_RS_RENDER_FOREGROUND_ALPHA, FALSE);
  for (LONG k = 0; k < 10; ++k)
    bc.SetString(ZORVAN_RS_LIGHT_LAYER_NAME_1 + k, String(("Layer " + std::to_string(k + 1)).c_str()));
  bc.SetVector(ZORVAN_RS_CLAY_COLOUR, Vector(0.71f, 0.62f, 0.53f));
  bc.SetBool(ZORVAN_RS_WAIT_FOR_SLAVE_FRAMES_ON_STOP, FALSE);
  bc.SetBool(ZORVAN_RS_GLASS_ACCELERATION, FALSE);
  bc.SetBool(ZORVAN_RS_VERBOSE, FALSE);
  bc.SetBool(ZORVAN_RS_VIGNETTING, TRUE);
  bc.SetBool(hostsim::ZORVAN_RS_NO_VERTEX_MERGE, TRUE);
  bc.SetBool(ZORVAN_RS_GPU, FALSE);
  bc.SetBool(ZORVAN_RS_GPU_DEVICE, -1);
  bc.SetBool(ZORVAN_RS_SAVE_PNG, TRUE);
  return bc;
}

}  // namespace

Matrix lookAt(const Vector& eye, const Vector& target) {
  const Vector z = normalised(target - eye);
  Vector x = Cross(Vector(0.0f, 1.0f, 0.0f), z);
  // Looking straight up or down: any horizontal x will do.
  x = x.Len() > 1e-6f ? normalised(x) : Vector(1.0f, 0.0f, 0.0f);
  const Vector y = Cross(z, x);
  return Matrix(eye, x, y, z);
}

void addRenderSettings(BaseDocument* document, LONG width, LONG height, BaseObject* sunDirection, LONG sceneUnit) {
  RenderData* renderData = document->GetActiveRenderData();
  if (!renderData) {
    renderData = RenderData::Alloc();
    document->InsertRenderData(renderData);
    document->SetActiveRenderData(renderData);
  }
  renderData->GetDataInstance()->SetLong(HOST_RDATA_XRES, width);
  renderData->GetDataInstance()->SetLong(HOST_RDATA_YRES, height);

  BaseContainer settings = renderSettingsDefaults();
  settings.SetLong(ZORVAN_RS_SCENE_UNIT, sceneUnit);
  settings.SetLong(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_SUN_SKY);
  settings.SetReal(ZORVAN_RS_TURBIDITY, 2.2f);
  if (sunDirection) settings.SetLink(ZORVAN_RS_SUN_DIRECTION_OBJECT, sunDirection);
  BaseVideoPost* videoPost = BaseVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  videoPost->SetData(settings, FALSE);
  renderData->InsertVideoPost(videoPost);
}

BaseObject* addSceneCamera(BaseDocument* document, const Vector& eye, const Vector& target) {
  BaseObject* camera = BaseObject::Alloc(Ocamera);
  camera->SetName("Camera");
  camera->SetMl(lookAt(eye, target));
  camera->GetDataInstance()->SetReal(HOST_CAMERA_FOCUS, (target - eye).Len());
  document->InsertObject(camera, nullptr, nullptr);
  camera->MakeTag(ID_CAMERA_TAG);
  document->GetActiveBaseDraw()->SetSceneCamera(camera);
  return camera;
}
