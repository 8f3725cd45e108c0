#include "source/export/SceneExporter.h"

#include "c4d.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/export/BackgroundExport.h"
#include "source/export/CameraExport.h"
#include "source/export/DefaultMaterials.h"
#include "source/export/DocumentWalk.h"
#include "source/export/ElapsedTime.h"
#include "source/export/ExportContext.h"
#include "source/export/LightLayers.h"
#include "source/export/MetaDataExport.h"
#include "source/export/RenderSettingsExport.h"
#include "source/export/SceneFileNames.h"
#include "source/export/TonemappingExport.h"

namespace {

const char* const banner =
    ".__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-"
    ".__.--._.-.__.--.";

// The host walk's arguments for the export: visible objects, full detail, the caches the export reads.
constexpr Bool walkVisibleOnly = TRUE;
constexpr Real walkLevelOfDetail = 1.0f;
constexpr LONG walkFlags = 20;

// The area-light shape list lives only while a scene is built, also when a converter throws.
class AreaLightShapeList {
 public:
  explicit AreaLightShapeList(AtomArray*& list) : list_(list) { list_ = AtomArray::Alloc(); }
  ~AreaLightShapeList() { AtomArray::Free(list_); }
  AreaLightShapeList(const AreaLightShapeList&) = delete;
  AreaLightShapeList& operator=(const AreaLightShapeList&) = delete;

 private:
  AtomArray*& list_;
};

}  // namespace

SceneExporter::SceneExporter() = default;

SceneExporter::~SceneExporter() { AtomArray::Free(areaLightShapes); }

Reference<Zorvan::SceneNodeRoot> SceneExporter::exportDocument(void* startData) {
  if (!context || !context->document) return Reference<Zorvan::SceneNodeRoot>();
  walkFailure_ = nullptr;
  Run(context->document, walkVisibleOnly, walkLevelOfDetail, walkFlags, startData, 0);
  if (walkFailure_) {
    std::exception_ptr failure = walkFailure_;
    walkFailure_ = nullptr;
    std::rethrow_exception(failure);
  }
  return root;
}

Bool SceneExporter::Do(void* /*data*/, BaseObject* /*op*/, const Matrix& /*mg*/, Bool /*controlObject*/) {
  // The first object the host offers starts the export of the whole document; the walk ends there. An
  // exception must not cross the host's walk: it is kept and thrown again once the walk has returned.
  try {
    buildScene();
  } catch (...) {
    walkFailure_ = std::current_exception();
  }
  return FALSE;
}

Reference<Zorvan::SceneNodeRoot> SceneExporter::buildScene() {
  if (!context || !context->document) return Reference<Zorvan::SceneNodeRoot>();
  ExportContext& ctx = *context;

  if (ctx.verbose) {
    GePrint(banner);
    GePrint("Starting export...");
  }
  LONG start = GeGetTimer();

  instancesExported = 0;
  meshByFingerprint.clear();
  lightLayers.clear();
  AtomArray::Free(areaLightShapes);
  AreaLightShapeList shapeList(areaLightShapes);

  sceneFileName = makeFrameSceneFileName(ctx.baseName, ctx.frame, ctx.animation, String(".zvs"));

  root = new Zorvan::SceneNodeRoot();
  root->setUID(0);

  // The nodes are added in the order of the written document; the root hands out their uids in this order.
  addMetaData(*this);

  Reference<Zorvan::SceneNodeRenderSettings> renderSettings = Zorvan::SceneNodeRenderSettings::getDefaults();
  root->addChild(renderSettings);
  fillRenderSettings(ctx, renderSettings);

  Reference<Zorvan::SceneNodeCamera> camera(new Zorvan::SceneNodeCamera());
  root->addChild(camera);
  fillCamera(camera, renderSettings, ctx);

  addBackgroundSettings(*this);

  Reference<Zorvan::SceneNodeTonemapping> tonemapping(new Zorvan::SceneNodeTonemapping());
  root->addChild(tonemapping);
  fillTonemapping(tonemapping, ctx);

  addDefaultMaterials(*this);

  runAreaLightShapePass(*this);
  meshByFingerprint.countSizes(ctx.document);
  runMainPass(*this);

  addLightLayers(*this, renderSettings);

  if (ctx.verbose) GePrint(String("Processing time: ") + formatElapsedTime(start, FALSE));
  savingStart_ = GeGetTimer();
  return root;
}

void SceneExporter::reportSaved() {
  if (!context || !context->verbose) return;
  GePrint(String("Saved scene to: ") + context->sceneDirectory.GetString() + String("/") + sceneFileName);
  GePrint(String("Saving time: ") + formatElapsedTime(savingStart_, TRUE));
  GePrint(banner);
}
