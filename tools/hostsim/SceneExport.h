// One frame of a host document exported to a scene file as the quick render exports it: the document
// evaluated at its current time, one ExportContext and one SceneExporter for the frame, the host's walk that
// builds the scene, then the root finalised and written with absolute paths (its meshes go to the
// "<name>_meshes" folder beside the scene).
#pragma once

#include "platform/host/HostTypes.h"
#include "sdk/scene/SceneNodeRoot.h"

#include <cstdint>
#include <stdexcept>
#include <string>

class BaseDocument;

// What a scene holds at its top level.
struct SceneCounts {
  std::uint64_t nodes = 0;
  std::uint64_t meshes = 0;
  std::uint64_t models = 0;
  std::uint64_t materials = 0;
  std::uint64_t media = 0;
  std::uint64_t spheres = 0;
  std::uint64_t sectionPlanes = 0;
  // Every quad counts as two triangles.
  std::uint64_t triangles = 0;
  std::uint64_t vertices = 0;
};

SceneCounts countScene(const Zorvan::SceneNodeRoot& root);

struct ExportResult {
  std::string scenePath;
  std::string meshFolder;
  SceneCounts counts;
  // The host's evaluation of the document, the export's building of the scene graph, finalising the scene,
  // writing it with its mesh files, and freeing the scene graph and the export's tables once it is written.
  double evaluateSeconds = 0.0;
  double buildSeconds = 0.0;
  double finaliseSeconds = 0.0;
  double writeSeconds = 0.0;
  double releaseSeconds = 0.0;
  // The CPU time of all the process's threads while the scene was written and while it was freed.
  double writeCpuSeconds = 0.0;
  double releaseCpuSeconds = 0.0;
};

class ExportFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Exports the document's current frame to scenePath (made absolute; its folder must exist). Throws
// ExportFailure with the export's message when the export fails or finds nothing to export.
ExportResult exportFrame(BaseDocument* document, const std::string& scenePath);
