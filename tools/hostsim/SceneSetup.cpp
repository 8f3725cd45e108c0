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
#include "source/export/RenderSettingsInitialValues.h"
#include "tools/hostsim/SceneExport.h"

#include <cmath>
#include <string>

namespace {

Vector normalised(const Vector& v) {
  const Real length = v.Len();
  return length > 0.0f ? v / length : Vector(0.0f, 0.0f, 1.0f);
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

  BaseContainer settings = renderSettingsInitialValues(8);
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
