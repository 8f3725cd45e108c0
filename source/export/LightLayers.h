// The light layers of a scene: the exporter's list of layers, indexed by the compact indices the export
// context hands out for layer keys, named after the user's layer numbers and given to the render settings.
#pragma once

#include "c4d.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "utils/refcounting/Reference.h"

class SceneExporter;

// Puts a new layer of the name (unit colour weights, gain 1) at the index of the exporter's layer list,
// growing the list with empty entries as needed. Negative indices are ignored.
void assignLightLayer(SceneExporter& exporter, const String& name, LONG index);
// Names the layer of every user layer number 0..9 that the export used ("Layer 4", or "Layer 4: Key" when the
// user named it Key) and hands the whole list to the render-settings node (when there is one).
void addLightLayers(SceneExporter& exporter, const Reference<Zorvan::SceneNodeRenderSettings>& renderSettings);
