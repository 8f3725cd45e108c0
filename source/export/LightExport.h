// The export of the host's lights. The renderer has no light sources of its own: every light becomes emitting
// geometry with an emitter material of its own. Omni lights become a small native sphere, spot lights a tiny
// square (all spot lights of an export share its mesh), area lights a primitive of the light's size and shape
// or the polygon object the light links as its shape.
#pragma once

#include "c4d.h"

class BaseObject;
class SceneExporter;

// Exports a switched-on light placed at the global matrix as its type says (omni, spot or area; every other
// type adds nothing). invisible points to the walk's invisible-to-camera flag. The result means nothing.
bool exportLight(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix, const LONG* invisible);

// One per kind of light geometry. The last three return true when they added a model.
void exportOmniLight(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix);
bool exportSpotLight(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix, const LONG* invisible);
bool exportAreaLightPrimitive(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix,
                              const LONG* invisible);
// The linked object is placed at its own global matrix, not at the light's.
bool exportAreaLightObjectShape(SceneExporter& exporter, BaseObject* light, const Matrix& globalMatrix,
                                const LONG* invisible);
