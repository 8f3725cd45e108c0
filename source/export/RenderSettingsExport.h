// Turns the render-settings video post's parameters into the scene's render settings, and copies the clay,
// clay colour and GPU choices into the export context for the converters that follow.
#pragma once

#include "sdk/scene/SceneNodeRenderSettings.h"
#include "utils/refcounting/Reference.h"

class ExportContext;

// Writes the settings into the node (which starts from the defaults); every parameter is read with its own
// default, so a missing one never fails. Without render settings in the document only "metropolis" (false)
// and "bidirectional" (true) change, and the result is false.
bool fillRenderSettings(ExportContext& context, const Reference<Zorvan::SceneNodeRenderSettings>& node);
