// Turns the camera tag's tone-mapping choice into the scene's tone mapping: linear, Reinhard (also without a
// tag) or a camera response curve.
#pragma once

#include "sdk/scene/SceneNodeTonemapping.h"
#include "utils/refcounting/Reference.h"

class ExportContext;

// Writes only the chosen kind's values; the others keep the node's own. Always true.
bool fillTonemapping(const Reference<Zorvan::SceneNodeTonemapping>& tonemapping, const ExportContext& context);
