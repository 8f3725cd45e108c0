/*
 * Equips a host document for rendering: a camera that looks from one point at another, and render
 * data with a resolution and a sun-and-sky video post. The small vector helpers feed lookAt, which
 * builds the camera's matrix, and addSceneCamera uses it and makes the new camera the one the
 * active view shows.
 */
#include "tools/hostsim/SceneSetup.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"
#include "tools/hostsim/SceneExport.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// The camera's axes and distance are worked out in double precision, so that a far camera still gets unit axes.
struct Direction {
  double x, y, z;
};

Direction cross(const Direction& a, const Direction& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Direction& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The fallback covers a zero, infinite or NaN length; NaN fails the first comparison.
Direction normalised(const Direction& v, const Direction& fallback) {
  const double l = length(v);
  return l > 0.0 && std::isfinite(l) ? Direction{v.x / l, v.y / l, v.z / l} : fallback;
}

Vector toVector(const Direction& d) { return Vector(Real(d.x), Real(d.y), Real(d.z)); }

// The first operand is widened before the subtraction, so the difference itself is taken in double
// precision.
Direction between(const Vector& from, const Vector& to) {
  return {double(to.x) - from.x, double(to.y) - from.y, double(to.z) - from.z};
}

}  // namespace

// The z axis points from the eye to the target. An eye at (0, 0, -500) looking at the origin gets
// z (0, 0, 1), x (1, 0, 0) and y (0, 1, 0); an eye equal to its target gets the same axes through
// the fallback.
Matrix lookAt(const Vector& eye, const Vector& target) {
  const Direction z = normalised(between(eye, target), {0.0, 0.0, 1.0});
  const Direction sideways = cross({0.0, 1.0, 0.0}, z);
  // Looking straight up or down: any horizontal x will do.
  const Direction x = length(sideways) > 1e-6 ? normalised(sideways, {1.0, 0.0, 0.0}) : Direction{1.0, 0.0, 0.0};
  // Needs no normalising, as z and x are perpendicular unit vectors. Looking straight down, z (0,
  // -1, 0) and x (1, 0, 0) give y (0, 0, 1).
  const Direction y = cross(z, x);
  return Matrix(eye, toVector(x), toVector(y), toVector(z));
}

// Reuses the active render data when there is one, but each call inserts another video post.
void addRenderSettings(BaseDocument* document, LONG width, LONG height, BaseObject* sunDirection, LONG sceneUnit) {
  RenderData* renderData = document->GetActiveRenderData();
  if (!renderData) {
    renderData = RenderData::Alloc();
    document->InsertRenderData(renderData);
    document->SetActiveRenderData(renderData);
  }
  renderData->GetDataInstance()->SetLong(RDATA_XRES, width);
  renderData->GetDataInstance()->SetLong(RDATA_YRES, height);

  // Added as the user adds it (the video post writes its defaults), then set up in its parameters.
  PluginVideoPost* videoPost = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  if (!videoPost) throw std::runtime_error("The host could not make the render-settings video post.");
  renderData->InsertVideoPost(videoPost);
  auto set = [videoPost](LONG id, const GeData& value) { videoPost->SetParameter(DescID(DescLevel(id)), value); };
  set(ZORVAN_RS_SCENE_UNIT, sceneUnit);
  set(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_SUN_SKY);
  set(ZORVAN_RS_TURBIDITY, 2.2f);
  // Without an object the sun direction parameter keeps what the video post set up itself.
  if (sunDirection) set(ZORVAN_RS_SUN_DIRECTION_OBJECT, sunDirection);
}

BaseObject* addSceneCamera(BaseDocument* document, const Vector& eye, const Vector& target) {
  BaseObject* camera = BaseObject::Alloc(Ocamera);
  camera->SetName("Camera");
  camera->SetMl(lookAt(eye, target));
  // The focus is the distance from eye to target, so the target lies in focus.
  camera->GetDataInstance()->SetReal(CAMERA_FOCUS, Real(length(between(eye, target))));
  document->InsertObject(camera, nullptr, nullptr);
  camera->MakeTag(ID_CAMERA_TAG);
  document->GetActiveBaseDraw()->SetSceneCamera(camera);
  return camera;
}
