/*
 * Finds the camera of the document's active view and takes over its settings and those of its
 * camera tag.
 */
#include "source/export/SceneCameraInfo.h"

#include "c4d.h"
#include "source/PluginIds.h"

void SceneCameraInfo::find(BaseDocument* document) {
  // Reset first, so a search that finds no camera leaves nothing from the previous one.
  camera = nullptr;
  cameraData.FlushAll();
  tagData.FlushAll();
  hasCameraTag = 0;

  BaseDraw* view = document ? document->GetActiveBaseDraw() : nullptr;
  camera = view ? view->GetSceneCamera(document) : nullptr;
  if (!camera) return;

  cameraData = camera->GetData();
  if (BaseTag* tag = camera->GetTag(ID_CAMERA_TAG, 0)) {
    tagData = tag->GetData();
    hasCameraTag = 1;
  }
}
