// The scene's environment: a background-settings node holding the physical sun and sky, a custom material
// used as background, or nothing, as the render settings choose; a plain white emitter without render
// settings.
#pragma once

class SceneExporter;

// Adds the background-settings node to the scene root and fills it; the sun and sky also name their light
// layers. False when the chosen background material cannot be used (the node then stays empty).
bool addBackgroundSettings(SceneExporter& exporter);
