// The camera a document is rendered through: the scene camera of its active view, with copies of the
// camera's settings and of the settings of the camera tag on it, taken once when an export starts.
#pragma once

#include "c4d.h"

class BaseDocument;
class BaseObject;

struct SceneCameraInfo {
  // Null when the view looks through the editor camera.
  BaseObject* camera = nullptr;
  BaseContainer cameraData;
  // Empty when the camera carries no camera tag.
  BaseContainer tagData;
  LONG hasCameraTag = 0;

  // Finds the scene camera of the document's active view (nothing for a null document).
  void find(BaseDocument* document);
};
