// What every document that hostsim exports carries besides its objects: render data with an output size and
// the plug-in's render-settings video post (sun and sky lit from a direction object), and a scene camera with
// the plug-in's camera tag, aimed at a point.
#pragma once

#include "platform/host/Matrix.h"

class BaseDocument;
class BaseObject;

// A placement at eye whose z axis (the host's viewing and emitting direction) points at target, with its y axis
// as close to up (+y) as the direction allows.
Matrix lookAt(const Vector& eye, const Vector& target);

// Active render data of width x height pixels holding a new render-settings video post (the plug-in must be
// started), set up in the given scene unit (ZORVAN_RS_SCENE_UNIT_*), its environment set to sun and sky with the sun
// shining along the z axis of sunDirection (none: the export's default direction).
void addRenderSettings(BaseDocument* document, LONG width, LONG height, BaseObject* sunDirection, LONG sceneUnit);

// A camera at eye looking at target, with a camera tag, inserted first in the document and made the view's
// scene camera.
BaseObject* addSceneCamera(BaseDocument* document, const Vector& eye, const Vector& target);
