// The two fallback materials of every scene: the null material and the default material (a light grey
// diffuse, or the clay material when the render settings ask for a clay render). Objects without a material
// of their own use the default material.
#pragma once

class SceneExporter;

// Adds "nullMat" and "default" to the scene root and records their uids in the export context.
void addDefaultMaterials(SceneExporter& exporter);
