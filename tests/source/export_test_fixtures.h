// Fixtures of the export suites: a render-settings video post and a camera tag holding the values their own
// plug-in classes write when they are made (those classes join the module later; a bare node of their plug-in
// id with that container reads the same), a scene camera in the document's view, and a GPU device list.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/export/CameraTagIds.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/RenderSettingsInitialValues.h"

#include <string>
#include <utility>
#include <vector>

namespace exporttest {

// The parameters of a new render-settings video post, on a host with eight processors unless told otherwise.
inline BaseContainer newRenderSettings(LONG cpuCount = 8) { return renderSettingsInitialValues(cpuCount); }

// Active render data of the document holding one render-settings video post with these parameters.
inline PluginVideoPost* addRenderSettingsPost(BaseDocument* doc, const BaseContainer& parameters) {
  RenderData* rd = doc->GetActiveRenderData();
  if (!rd) {
    rd = RenderData::Alloc();
    doc->InsertRenderData(rd);
    doc->SetActiveRenderData(rd);
  }
  PluginVideoPost* vp = PluginVideoPost::Alloc(ID_ZORVAN_RENDER_SETTINGS);
  vp->SetData(parameters, FALSE);
  rd->InsertVideoPost(vp);
  return vp;
}

// The parameters of a new camera tag.
inline BaseContainer cameraTagInitValues() {
  BaseContainer bc;
  bc.SetLong(CAMERATAG_WHITE_BALANCE, CAMERATAG_WB_D65);
  bc.SetBool(CAMERATAG_AUTOFOCUS, TRUE);
  bc.SetReal(CAMERATAG_SHUTTER_SPEED, 500.0f);
  bc.SetReal(CAMERATAG_F_NUMBER, 16.0f);
  bc.SetBool(CAMERATAG_RESERVED_1996, FALSE);
  bc.SetReal(CAMERATAG_FILM_ISO, 400.0f);
  bc.SetReal(CAMERATAG_EV_ADJUST, 0.0f);
  bc.SetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_REINHARD);
  bc.SetReal(CAMERATAG_SCALE, 3.0f);
  bc.SetReal(CAMERATAG_POST_SCALE, 1.0f);
  bc.SetReal(CAMERATAG_BURN, 10.0f);
  bc.SetLong(CAMERATAG_SUPER_SAMPLE_FACTOR, 2);
  bc.SetBool(CAMERATAG_WATERMARK, FALSE);
  bc.SetBool(CAMERATAG_INFO_OVERLAY, FALSE);
  bc.SetLong(CAMERATAG_APERTURE_SHAPE, CAMERATAG_APERTURE_CIRCULAR);
  bc.SetLong(CAMERATAG_BLADES, 6);
  bc.SetReal(CAMERATAG_BLADE_OFFSET, 0.4f);
  bc.SetReal(CAMERATAG_BLADE_CURVATURE, 3.0f);
  bc.SetReal(CAMERATAG_START_ANGLE, 0.2f);
  bc.SetLong(CAMERATAG_SPLAT_FILTER, CAMERATAG_FILTER_FAST_BOX);
  bc.SetLong(CAMERATAG_DOWNSIZE_FILTER, CAMERATAG_FILTER_MN_CUBIC);
  bc.SetLong(CAMERATAG_DIFFRACTION, CAMERATAG_DIFFRACTION_POST_PROCESS);
  bc.SetBool(CAMERATAG_APERTURE_DIFFRACTION, FALSE);
  bc.SetReal(CAMERATAG_SPLAT_RING, 0.2f);
  bc.SetReal(CAMERATAG_SPLAT_BLUR, 0.6f);
  bc.SetReal(CAMERATAG_DOWNSIZE_RING, 0.0f);
  bc.SetReal(CAMERATAG_DOWNSIZE_BLUR, 1.0f);
  bc.SetReal(CAMERATAG_DOWNSIZE_RADIUS, 1.6f);
  bc.SetBool(CAMERATAG_RENDER_REGION, FALSE);
  bc.SetLong(CAMERATAG_REGION_X1, 0);
  bc.SetLong(CAMERATAG_REGION_Y1, 0);
  bc.SetLong(CAMERATAG_REGION_X2, 150);
  bc.SetLong(CAMERATAG_REGION_Y2, 150);
  bc.SetLong(CAMERATAG_CRF, 1);
  return bc;
}

// A camera object at the top of the document, which the document's view looks through.
inline BaseObject* addSceneCamera(BaseDocument* doc, const Matrix& mg = Matrix()) {
  BaseObject* camera = BaseObject::Alloc(Ocamera);
  camera->SetMl(mg);
  doc->InsertObject(camera, nullptr, nullptr);
  doc->GetActiveBaseDraw()->SetSceneCamera(camera);
  return camera;
}

inline BaseTag* addCameraTag(BaseObject* camera, const BaseContainer& parameters) {
  BaseTag* tag = camera->MakeTag(ID_CAMERA_TAG);
  tag->SetData(parameters, FALSE);
  return tag;
}

// A document of its own for one case of a table (only one host harness may exist), freed with the case.
struct ScratchDocument {
  BaseDocument* doc = BaseDocument::Alloc();
  ScratchDocument() = default;
  ~ScratchDocument() { BaseDocument::Free(doc); }
  ScratchDocument(const ScratchDocument&) = delete;
  ScratchDocument& operator=(const ScratchDocument&) = delete;
};

// Replaces the process's GPU device list for the lifetime of the object.
class ScopedGpuDevices {
 public:
  explicit ScopedGpuDevices(const std::vector<std::pair<std::string, int32_t>>& devices) : saved_(gGpuDevices) {
    gGpuDevices.clear();
    for (const auto& [name, kind] : devices) {
      GpuDeviceInfo info;
      info.name = Zorvan::String(name);
      info.kind = kind;
      gGpuDevices.push_back(info);
    }
  }
  ~ScopedGpuDevices() { gGpuDevices = saved_; }
  ScopedGpuDevices(const ScopedGpuDevices&) = delete;
  ScopedGpuDevices& operator=(const ScopedGpuDevices&) = delete;

 private:
  Zorvan::Vector<GpuDeviceInfo> saved_;
};

}  // namespace exporttest
