/*
 * Renders a document inside the host in three stages that the host's video-post calls set off:
 * opening the frame exports the scene, closing the image renders it, and closing the render
 * releases what the export left. The stages share member state: the export fills the frame, the
 * kind of render, the scene path and the scene root, and the render stage relies on them. A failed
 * export sets a flag that makes the render stage give up at once. During rendering the renderer is
 * registered in gActiveRender, under its mutex, for the render commands.
 */
#include "source/render/InHostRender.h"

#include "c4d.h"
#include "sdk/render/RenderBuffer.h"
#include "sdk/render/Renderer.h"
#include "sdk/render/ToneMapper.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/scene/RenderRegion.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "sdk/scene/ZorvanException.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/RendererLocation.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/SceneExporter.h"
#include "source/object/ZorvanMessageData.h"
#include "source/render/RenderLoop.h"

#include <cmath>

namespace {

// What an interactive-region render always renders with.
constexpr double kInteractiveRegionHaltSamples = 16.0;

// The frame the document stands on: its time as a fraction, counted in its frames per second.
LONG currentFrame(BaseDocument* doc) {
  if (!doc) return 0;
  const Real fps = Real(doc->GetFps());
  const BaseTime time = doc->GetTime();
  // At 25 frames per second a time of 3/2 seconds gives 75 / 2 = 37.5, which is cut to frame 37.
  const double frame =
      double(std::floor(fps * Real(time.GetNominator()))) / double(std::floor(Real(time.GetDenominator())));
  return LONG(frame);
}

// The host's random generator seeded from its clock, scaled by a second reading of the clock.
LONG randomSeed() {
  Random random;
  random.Init(ULONG(GeGetTimer()));
  const Real fraction = random.Get01();
  return LONG(std::floor(Real(GeGetTimer()) * fraction));
}

bool isNetworkMaster(PluginVideoPost* node) {
  GeData value;
  // A missing node or a parameter that cannot be read counts as not being the master.
  return node && node->GetParameter(DescID(ZORVAN_RS_NETWORK_MASTER), value) && value.GetLong() == 1;
}

void setStatus(RenderJob& job, const String& text) {
  job.SetStatusText(String());
  job.SetStatusText(text);
}

// A picture-viewer render leaves no active render behind, however it ends (an exception included), so the render
// commands never act on a renderer that is gone. Other renders leave theirs for the commands.
class PictureViewerRenderEnd {
 public:
  explicit PictureViewerRenderEnd(bool pictureViewer) : pictureViewer_(pictureViewer) {}
  ~PictureViewerRenderEnd() {
    if (!pictureViewer_) return;
    Zorvan::Lock lock(gActiveRenderMutex);
    gActiveRender.reset();
  }
  PictureViewerRenderEnd(const PictureViewerRenderEnd&) = delete;
  PictureViewerRenderEnd& operator=(const PictureViewerRenderEnd&) = delete;

 private:
  bool pictureViewer_;
};

}  // namespace

LONG InHostRender::execute(PluginVideoPost* node, VideoPostStruct* vps) {
  if (!vps) {
    GePrint("*vps is null.");
    return RENDER_OK;
  }
  // Without a valid renderer context each stage is answered with OK and does nothing.
  if (gZorvanContext.isNull() || !gZorvanContext->isValid()) return RENDER_OK;

  // Each stage answers one side of an open and close pair; the other calls return OK untouched.
  if (vps->vp == VP_FRAME && vps->open) {
    try {
      return exportPhase(*vps);
    } catch (...) {
      // Whatever the export threw, the render that follows has no scene to render.
      exportFailed_ = true;
      throw;
    }
  }
  if (vps->vp == VP_IMAGE && !vps->open) return renderPhase(node, *vps);
  if (vps->vp == VP_RENDER && !vps->open) return closePhase();
  return RENDER_OK;
}

LONG InHostRender::exportPhase(VideoPostStruct& vps) {
  // Cleared first, so that a failure in an earlier frame does not block this one.
  exportFailed_ = false;
  const RenderParameters* parameters = vps.job ? vps.job->GetParameters() : nullptr;
  if (!parameters) {
    exportFailed_ = true;
    return RENDER_FAILED;
  }

  SafeFrame safeFrame;
  BaseDraw* view = vps.safeFrame && vps.doc ? vps.doc->GetActiveBaseDraw() : nullptr;
  if (view) view->GetSafeFrame(&safeFrame.from, &safeFrame.to, &safeFrame.orientation);
  frame_ = frameOfRender(*parameters, view ? &safeFrame : nullptr);

  setStatus(*vps.job, "Exporting scene...");
  kind_ = kindOfRender(vps.renderFlags);
  scenePath_ = (getSettingsDirectory() + Filename("quickrender") + Filename("quickrender.zvs")).GetString();

  {
    // The context is needed only while the scene is built, so the braces end it there. The
    // exporter is given its address and is declared after it, which means that the exporter is
    // destroyed first.
    ExportContext context(vps.doc, Filename(scenePath_), &temporaryFiles_, currentFrame(vps.doc),
                          LONG(frame_.cropWidth), LONG(frame_.cropHeight), 0, 1, 0, kind_.preview ? 1 : 0);
    // The baked images stay until the render closes: the renderer reads them while it renders.
    temporaryFolder_ = context.textureFolderOwner;
    SceneExporter exporter;
    exporter.setContext(&context);
    sceneRoot_ = exporter.buildScene();
  }
  if (!sceneRoot_) {
    exportFailed_ = true;
    return RENDER_FAILED;
  }

  // Only the renderer library's own exceptions are reported here. Others travel up to execute,
  // which marks the export as failed and passes them on.
  try {
    adjustScene();
  } catch (const Zorvan::ZorvanException& e) {
    postZorvanMessage(toHostString(e.what().toStdString()));
    exportFailed_ = true;
    return RENDER_FAILED_REPORTED;
  }
  return RENDER_OK;
}

void InHostRender::adjustScene() {
  sceneRoot_->finalise(toZorvanString(scenePath_));
  Reference<Zorvan::SceneNodeRenderSettings> settings = sceneRoot_->getRenderSettings();
  if (!settings) throw Zorvan::ZorvanException("No renderer settings node in scene.");
  settings->renderRegion = new Zorvan::RenderRegion(frame_.regionX1, frame_.regionX2, frame_.regionY1, frame_.regionY2);
  if (kind_.preview) settings->setBool("save_png", false);
  // These values replace the document's choices in the exported scene only; the host node's
  // container is not touched. renderPhase reads the halt values back from the scene, so they also
  // govern the render loop.
  if (kind_.interactiveRegion) {
    settings->setBool("bidirectional", false);
    settings->setBool("metropolis", false);
    settings->setInt("super_sample_factor", 1);
    settings->setDouble("halt_time", -1.0);
    settings->setDouble("halt_samples_per_pixel", kInteractiveRegionHaltSamples);
  }
  // Layer indices count from 0, so a highest index of 2 needs 3 layers.
  settings->ensureNumLayers(sceneRoot_->getMaxLayerIndexRecursive() + 1);
}

LONG InHostRender::renderPhase(PluginVideoPost* node, VideoPostStruct& vps) {
  if (exportFailed_ || !vps.job) return RENDER_FAILED;
  RenderJob& job = *vps.job;
  if (job.TestBreak()) return RENDER_USER_BREAK;
  setStatus(job, "Building scene...");
  if (!sceneRoot_) return RENDER_FAILED;
  OutputBuffer* output = vps.output ? vps.output->GetBuffer(OUTPUT_BUFFER_RGBA, 0) : nullptr;
  if (!output) return RENDER_FAILED;

  Reference<Zorvan::Renderer> renderer(new Zorvan::Renderer(gZorvanContext));
  {
    Zorvan::Lock lock(gActiveRenderMutex);
    gActiveRender.begin(renderer, sceneRoot_);
  }
  // Declared after the registration, so every later return or exception undoes it for a
  // picture-viewer render.
  PictureViewerRenderEnd end(kind_.pictureViewer);
  Reference<Zorvan::RenderBuffer> renderBuffer(new Zorvan::RenderBuffer(sceneRoot_));
  Reference<Zorvan::UInt8Buffer> picture(new Zorvan::UInt8Buffer());

  Zorvan::Vector<Zorvan::String> arguments;
  arguments.push_back(toZorvanString(scenePath_));
  arguments.push_back("-seed");
  arguments.push_back(toZorvanString(LongToString(randomSeed())));
  if (!kind_.preview && !kind_.interactiveRegion && isNetworkMaster(node)) {
    arguments.push_back("-n");
    arguments.push_back("wm");
  }

  // The tone mapper works on the same buffer and picture that the renderer is initialised with,
  // and the render loop gets that picture too.
  Reference<Zorvan::ToneMapper> toneMapper(new Zorvan::ToneMapper(gZorvanContext, renderBuffer, picture));
  Reference<Zorvan::SceneNodeTonemapping> tonemapping = sceneRoot_->getTonemapping();
  Reference<Zorvan::SceneNodeRenderSettings> settings = sceneRoot_->getRenderSettings();
  Reference<Zorvan::SceneNodeCamera> camera = sceneRoot_->getCamera();

  bool error = false;
  LONG result = RENDER_OK;
  // A true result means failure here. The tone mapper is checked first, so the renderer is not
  // initialised when it cannot be set up.
  if (toneMapper->update(tonemapping, settings, camera)) {
    GePrint(String("Error while creating tonemapper: ") + toHostString(toneMapper->getErrorText().toStdString()));
    result = RENDER_FAILED_REPORTED;
  } else if (renderer->initialise(sceneRoot_, renderBuffer, picture, arguments) != 0) {
    postZorvanMessage("Error build scene failed.");
    result = RENDER_FAILED_REPORTED;
  } else {
    RenderLoopParts parts;
    parts.job = &job;
    parts.output = output;
    parts.frame = frame_;
    parts.kind = kind_;
    parts.root = sceneRoot_;
    parts.renderer = renderer;
    parts.toneMapper = toneMapper;
    parts.picture = picture;
    parts.haltTime = float(settings->getDouble("halt_time"));
    parts.haltSamplesPerPixel = float(settings->getDouble("halt_samples_per_pixel"));
    // Rendering starts before the loop runs, and only once initialise has returned 0.
    renderer->startRendering();
    RenderLoop loop(std::move(parts));
    switch (loop.run(error)) {
      case RenderLoopEnd::RendererError:
        result = RENDER_FAILED_REPORTED;
        break;
      case RenderLoopEnd::PreviewWithoutSamples:
        result = RENDER_FAILED;
        break;
      case RenderLoopEnd::Finished:
        break;
    }
  }

  // Reached on failure as well as success, so errors the renderer has collected are posted even
  // when the loop never ran.
  postRendererErrors(*renderer, error);
  // An error flagged by the loop turns an otherwise good result into a failure; a result that has
  // already failed keeps its own code.
  if (result == RENDER_OK && error) result = RENDER_FAILED_REPORTED;
  return result;
}

LONG InHostRender::closePhase() {
  // The scene is dropped before its files are deleted, and the folder's owner is released last.
  // The failure flag is not consulted, so files listed by an export that broke off are deleted
  // too.
  sceneRoot_.reset();
  for (const String& path : temporaryFiles_) GeFKill(Filename(path), 0);
  temporaryFiles_.clear();
  temporaryFolder_.reset();
  return RENDER_OK;
}
