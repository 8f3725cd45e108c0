// The scene's metadata: which exporter wrote it, on what platform and when.
#pragma once

class SceneExporter;

// Adds the metadata node to the exporter's root (nothing without a root).
void addMetaData(SceneExporter& exporter);
