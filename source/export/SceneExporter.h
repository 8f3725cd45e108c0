// Builds the renderer scene of one frame of a host document: the root, its nodes in their fixed order, and
// the tables the converters share while they fill it. One exporter serves one ExportContext; the scene root
// it returns may outlive both.
#pragma once

#include "c4d.h"
#include "sdk/material/Rotation.h"
#include "sdk/scene/LayerSetting.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/export/mesh/SharedMeshTable.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

#include <cstdint>
#include <exception>
#include <map>

class AtomArray;
class ExportContext;

class SceneExporter final : public Hierarchy {
 public:
  SceneExporter();
  ~SceneExporter();
  SceneExporter(const SceneExporter&) = delete;
  SceneExporter& operator=(const SceneExporter&) = delete;

  void setContext(ExportContext* exportContext) { context = exportContext; }

  // Runs the host's walk over the context's document, which builds the scene on its first object (the
  // quick render's way in). The root, or an empty reference without a context or document or when the walk
  // met no object. An exception of the export passes to the caller once the walk is over.
  Reference<Zorvan::SceneNodeRoot> exportDocument(void* startData);
  // Builds a new scene from the context (the in-host render's way in) and returns its root; the exporter
  // keeps its own reference. Empty without a context or document.
  Reference<Zorvan::SceneNodeRoot> buildScene();
  // Says where the scene went and how long saving it took, when the context is verbose. The caller writes the
  // scene, and calls this once it is written, so that only a scene that was saved is said to be.
  void reportSaved();

  // The host walk's callbacks: no per-object data; Do builds the whole scene and ends the walk.
  void* Alloc() override { return nullptr; }
  void Free(void* /*data*/) override {}
  void CopyTo(void* /*source*/, void* /*destination*/) override {}
  Bool Do(void* data, BaseObject* op, const Matrix& mg, Bool controlObject) override;

  ExportContext* context = nullptr;
  Reference<Zorvan::SceneNodeRoot> root;
  // Index = light-layer index; an empty entry where no layer was named.
  Zorvan::Vector<Reference<Zorvan::LayerSetting>> lightLayers;
  // Polygon objects that are the shapes of area lights; exists only while buildScene runs.
  AtomArray* areaLightShapes = nullptr;
  // Geometry key to the uid of its mesh node: equal geometry is exported once.
  SharedMeshTable meshByFingerprint;
  // The rotation of the model placed last. The next model placed with the very same entries shares it: copies of
  // an object placed side by side mostly have one matrix, and a run of them then holds one rotation instead of one
  // each, which the scene writer reads for every model.
  Reference<Zorvan::MatrixRotation> lastPlacedRotation;
  // 0 while the area-light shapes are gathered, 1 while objects are exported.
  LONG pass = 0;
  LONG instancesExported = 0;
  // This frame's scene file name, without directory.
  String sceneFileName;

 private:
  // An exception of Do, kept until the host walk has returned.
  std::exception_ptr walkFailure_;
  // When the scene was built and its saving began.
  LONG savingStart_ = 0;
};
