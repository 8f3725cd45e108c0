/*
 * Takes a document from evaluation to a written scene file and times each stage on the way.
 * exportFrame sets up an ExportContext, lets a SceneExporter build the scene graph through it,
 * then finalises the root, writes it and counts what it holds. The stages depend on each other in
 * that order and share the one absolute path kept in the result. A stage that fails ends the
 * export with an ExportFailure once the leftovers are cleared.
 */
#include "tools/hostsim/SceneExport.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "source/HostStringConversion.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/ExportContext.h"
#include "source/export/ExportLeftovers.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/SceneExporter.h"
#include "tools/hostsim/FailureText.h"
#include "tools/hostsim/HostPaths.h"
#include "tools/hostsim/TerminalLines.h"
#include "utils/files/FileUtils.h"
#include "utils/system/Clock.h"

#include <chrono>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The context of a one-frame export of the document to the scene at scenePath, as the quick render makes it.
ExportContext exportContext(BaseDocument* document, const std::string& scenePath) {
  BaseContainer* renderSettings = findRenderSettings(document);
  // Without render settings the renderer is left to weld nothing: the exporter does it itself.
  const LONG noVertexMerge = renderSettings ? (renderSettings->GetBool(ZORVAN_RS_NO_VERTEX_MERGE, TRUE) ? 1 : 0) : 1;
  // This size stands only while the document has no active render data; otherwise both values are
  // replaced by the stored resolution.
  LONG width = 640;
  LONG height = 480;
  if (RenderData* renderData = document->GetActiveRenderData()) {
    width = renderData->GetDataInstance()->GetLong(RDATA_XRES);
    height = renderData->GetDataInstance()->GetLong(RDATA_YRES);
  }
  const LONG frame = document->GetTime().GetFrame(document->GetFps());

  return ExportContext(document, Filename(toHostString(scenePath)), nullptr, frame, width, height, 0, noVertexMerge, 1,
                       0);
}

}  // namespace

// Looks at the root's direct children only. A node of a kind without its own counter, such as a
// camera, still adds to nodes, so the counters by kind can sum to less than nodes.
SceneCounts countScene(const Zorvan::SceneNodeRoot& root) {
  SceneCounts counts;
  for (const Reference<Zorvan::SceneNode>& node : root.getChildren()) {
    ++counts.nodes;
    switch (node->getType()) {
      case Zorvan::NODE_TYPE_MESH: {
        ++counts.meshes;
        const auto& mesh = static_cast<const Zorvan::SceneNodeMesh&>(*node).mesh;
        // A mesh node without geometry counts as a mesh but adds no triangles or vertices. A mesh
        // of 10 triangles and 4 quads adds 10 + 2 * 4 = 18 triangles.
        if (!mesh.isNull()) {
          counts.triangles += mesh->triangles.size() + 2 * mesh->quads.size();
          counts.vertices += mesh->verts.size();
        }
        break;
      }
      case Zorvan::NODE_TYPE_MODEL:
        ++counts.models;
        break;
      case Zorvan::NODE_TYPE_MATERIAL:
        ++counts.materials;
        break;
      case Zorvan::NODE_TYPE_MEDIUM:
        ++counts.media;
        break;
      case Zorvan::NODE_TYPE_SPHERE:
        ++counts.spheres;
        break;
      case Zorvan::NODE_TYPE_SECTION_PLANE:
        ++counts.sectionPlanes;
        break;
      default:
        break;
    }
  }
  return counts;
}

ExportResult exportFrame(BaseDocument* document, const std::string& scenePath) {
  ExportResult result;
  // Made absolute first, because the leftovers, the written file and the mesh folder are all
  // worked out from this path.
  result.scenePath = absoluteFromCurrentFolder(scenePath);
  // A failed export takes away the mesh files and textures it made.
  const ExportLeftovers leftovers(
      exportFolders(result.scenePath, std::filesystem::path(result.scenePath).stem().string()));
  // What is being done, for a failure that cannot say it itself (the memory that ran out).
  std::string doing = "evaluating the document";
  try {
    announceStep("Building the scene '%s'...", result.scenePath.c_str());
    Clock::time_point start = Clock::now();
    // As the host evaluates a document before it renders it.
    document->ExecutePasses(nullptr, TRUE, TRUE, TRUE);
    result.evaluateSeconds = secondsSince(start);

    // Both live outside the block below: its last statements set them, and they are read after its
    // destructors have run.
    Clock::time_point releaseStart;
    double releaseCpuStart = 0.0;
    {
      doing = "building the scene '" + result.scenePath + "'";
      start = Clock::now();
      // Must be declared before the exporter, which is given its address: locals are destroyed in
      // reverse order, so the exporter goes while the context still exists.
      ExportContext context = exportContext(document, result.scenePath);
      context.writeMeshesBesideScene(result.scenePath);
      SceneExporter exporter;
      exporter.setContext(&context);
      Reference<Zorvan::SceneNodeRoot> root = exporter.exportDocument(nullptr);
      // This lands in the first handler below, which passes the message on unchanged.
      if (root.isNull()) throw ExportFailure("The document holds no object to export.");
      result.buildSeconds = secondsSince(start);

      const Zorvan::String path(result.scenePath);
      doing = "finalising the scene '" + result.scenePath + "'";
      start = Clock::now();
      root->finalise(path);
      result.finaliseSeconds = secondsSince(start);
      doing = "writing the scene '" + result.scenePath + "' and its mesh files";
      announceStep("Writing the scene and its mesh files...");
      start = Clock::now();
      // CPU time beside wall time shows how parallel the writing was: 8 CPU seconds in 2 seconds
      // of wall time mean four busy threads on average.
      const double cpuStart = processCpuSeconds();
      root->writeToFile(path, true);
      result.writeCpuSeconds = processCpuSeconds() - cpuStart;
      result.writeSeconds = secondsSince(start);
      endStepLine();
      // Reached only when writeToFile did not throw, so a failed write is not reported as saved.
      exporter.reportSaved();

      // Counting needs the scene graph alive, and here, between the two timings, it is charged to
      // neither the writing nor the release.
      result.counts = countScene(*root);
      result.meshFolder =
          Zorvan::SceneNodeMesh::getMeshDirectory(Zorvan::String(FileUtils::getDirectory(result.scenePath)), path)
              .toStdString();
      // The scene, the exporter and the context go at the end of this block.
      releaseStart = Clock::now();
      releaseCpuStart = processCpuSeconds();
    }
    result.releaseCpuSeconds = processCpuSeconds() - releaseCpuStart;
    result.releaseSeconds = secondsSince(releaseStart);
  } catch (const ExportFailure&) {
    leftovers.remove();
    throw;
  } catch (...) {
    // Other exceptions, exhausted memory included, become an ExportFailure whose text is made from
    // doing, so doing has to be updated before a stage starts.
    leftovers.remove();
    throw ExportFailure(currentFailureText(doing));
  }
  return result;
}
