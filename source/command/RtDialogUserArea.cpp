/*
 * Runs a live render of the active document and copies its tonemapped image into a bitmap that the
 * area draws. startRendering exports the scene, builds the renderer with its buffers and sets the
 * timer; Timer then alternates between starting a tonemapping pass and showing its result.
 * Document changes go through rescanScene to pushSceneChanges, which updates the running render
 * when the scene camera has changed. The render's objects are made and released together, and most
 * methods do nothing while they are absent.
 */
#include "source/command/RtDialogUserArea.h"

#include "c4d.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/EntryGuard.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/RendererLocation.h"
#include "source/export/CameraExport.h"
#include "source/export/ExportContext.h"
#include "source/export/SceneExporter.h"
#include "source/export/TonemappingExport.h"

#include <cmath>
#include <exception>
#include <string>

namespace {

constexpr LONG kStartSize = 150;
// Ten ticks fit into one picture age, so a finished pass is noticed within about 100 ms instead of
// waiting for the next full second.
constexpr LONG kTimerMs = 100;
// A pass starts once the picture shown is older than this.
constexpr LONG kPictureAgeMs = 1000;
constexpr LONG kBitDepth = 24;

// The document's current frame, counted at its frame rate.
LONG currentFrame(const BaseDocument* document) {
  // Rounds down to the frame being shown: at 25 frames per second, 2.5 s gives 62.5 and so frame
  // 62.
  return LONG(std::floor(LReal(document->GetFps()) * document->GetTime().Get()));
}

}  // namespace

RtDialogUserArea::~RtDialogUserArea() {
  toneMapper.reset();
  image.reset();
  renderBuffer.reset();
  renderer.reset();
  sceneRoot.reset();
  changeCounters.clear();
  BaseBitmap::Free(bitmap);
}

Bool RtDialogUserArea::Init() {
  tonemapping = 0;
  lastShown = 0;
  running = 0;
  BaseBitmap::Free(bitmap);
  bitmap = BaseBitmap::Alloc();
  bitmap->Init(kStartSize, kStartSize, kBitDepth);
  return TRUE;
}

Bool RtDialogUserArea::GetMinSize(LONG& w, LONG& h) {
  w = bitmap ? bitmap->GetBw() : kStartSize;
  h = bitmap ? bitmap->GetBh() : kStartSize;
  return TRUE;
}

// The buffers and the bitmap get their size once, in startRendering, so a render cannot follow a
// new size and has to be started again.
void RtDialogUserArea::Sized(LONG /*w*/, LONG /*h*/) { stopRendering(); }

void RtDialogUserArea::DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& /*msg*/) {
  if (bitmap) {
    const LONG w = bitmap->GetBw(), h = bitmap->GetBh();
    DrawBitmap(bitmap, 0, 0, w, h, 0, 0, w, h, 0);
    return;
  }
  DrawSetPen(Vector(0.5f));
  DrawRectangle(x1, y1, x2, y2);
}

Bool RtDialogUserArea::CoreMessage(LONG id, const BaseContainer& /*msg*/) {
  if (id == EVMSG_CHANGE) rescanScene();
  return TRUE;
}

void RtDialogUserArea::Timer(const BaseContainer& /*msg*/) {
  // Stopping does not switch the timer off, so ticks that arrive after a stop end here.
  if (!running) return;
  // The flag tonemapping holds the phase: 1 waits for the pass to finish, shows it and restarts
  // the clock, 0 waits for the picture to age. With a picture shown at 5000, a tick at 6000 does
  // nothing because the comparison is strict, and one at 6100 starts the next pass.
  if (tonemapping) {
    if (renderer && toneMapper && sceneRoot && !toneMapper->isTonemappingDone()) return;
    drawImage();
    lastShown = GeGetTimer();
    tonemapping = 0;
  } else if (GeGetTimer() - lastShown > kPictureAgeMs) {
    startTonemapping();
    tonemapping = 1;
  }
}

LONG RtDialogUserArea::Message(const BaseContainer& msg, BaseContainer& result) {
  // The render has to stop while the window still exists, because the destructor only drops the
  // references. The message goes on to the base class in either case.
  if (msg.GetId() == BFM_DESTROY) stopRendering();
  return GeUserArea::Message(msg, result);
}

// Expects a stopped preview, which the dialog's button checks through isRunning. The running flag
// is set only at the very end, so Timer ignores a start that returned early.
void RtDialogUserArea::startRendering() {
  const Filename scenePath = getSettingsDirectory() + Filename("quickrender") + Filename("quickrender.zvs");
  const LONG width = GetWidth();
  const LONG height = GetHeight();
  BaseDocument* document = GetActiveDocument();
  // The library may be missing, and the export may come back empty or fail: the preview then says so and stays
  // stopped instead of working on nothing.
  if (!gZorvanContext || !gZorvanContext->isValid()) {
    GePrint("Realtime preview: the Zorvan SDK is not initialised.");
    return;
  }
  if (!document) return;
  try {
    ExportContext context(document, scenePath, nullptr, currentFrame(document), width, height, 0, 1, 0, 0);
    SceneExporter exporter;
    exporter.setContext(&context);
    sceneRoot = exporter.buildScene();
    if (!sceneRoot) {
      GePrint("Realtime preview: the scene could not be built.");
      return;
    }
    sceneRoot->finalise(toZorvanString(scenePath.GetString()));

    renderer = new Zorvan::Renderer(gZorvanContext);
    renderBuffer = new Zorvan::RenderBuffer(sceneRoot);
    image = new Zorvan::UInt8Buffer();
    // Image and bitmap get the same size here; drawImage refuses to copy when they differ.
    image->resize(uint64_t(width), uint64_t(height));
    bitmap->Init(width, height, kBitDepth);
    // The tone mapper reads the render buffer and writes the image, so both must exist before it.
    toneMapper = new Zorvan::ToneMapper(gZorvanContext, renderBuffer, image);

    Zorvan::Vector<Zorvan::String> arguments;
    arguments.push_back(Zorvan::String("Dummy_scene_path"));
    Reference<Zorvan::SceneNodeRoot> root = sceneRoot;
    const int code = renderer->initialise(root, renderBuffer, image, arguments);
    if (code != 0) {
      GePrint("Renderer failed to initialise(), error code: " + String(std::to_string(code).c_str()));
      return;
    }
    renderer->startRendering();
  } catch (...) {
    // The objects made before the exception are dropped, so the renderer reference is empty again
    // and later stop or rescan calls do nothing.
    GePrint(String(("Realtime preview failed: " + describeFailure(std::current_exception())).c_str()));
    releaseRender();
    return;
  }
  SetTimer(kTimerMs);
  running = 1;
  // Counts the start as a picture shown, which gives the renderer about a second before the first
  // pass.
  lastShown = GeGetTimer();
}

void RtDialogUserArea::releaseRender() {
  renderer.reset();
  toneMapper.reset();
  renderBuffer.reset();
  image.reset();
  sceneRoot.reset();
  running = 0;
  tonemapping = 0;
  // A new render exports the camera as it is then, so the old counters must not be compared with
  // it.
  changeCounters.clear();
}

void RtDialogUserArea::stopRendering() {
  if (!renderer) return;
  // The renderer is stopped before its buffers and scene are released. The missing renderer
  // afterwards makes a second call, such as the destroy message after a resize, return at once.
  renderer->stopRendering();
  releaseRender();
}

void RtDialogUserArea::startTonemapping() {
  if (!renderer || !toneMapper || !sceneRoot || !toneMapper->isTonemappingDone()) return;
  // The nodes are fetched anew for each pass, so values refilled by pushSceneChanges reach the
  // next picture.
  Reference<Zorvan::SceneNodeCamera> camera = sceneRoot->getCamera();
  Reference<Zorvan::SceneNodeRenderSettings> settings = sceneRoot->getRenderSettings();
  Reference<Zorvan::SceneNodeTonemapping> tonemappingNode = sceneRoot->getTonemapping();
  toneMapper->update(tonemappingNode, settings, camera);
  toneMapper->startTonemapping();
}

void RtDialogUserArea::drawImage() {
  if (!image) return;
  GePrint("drawing image");
  image->lock();
  const uint64_t width = image->getWidth(), height = image->getHeight();
  // The loop below takes its bounds from the image and writes to the bitmap, so the sizes must
  // match exactly. This early return has to release the image lock itself.
  if (!bitmap || width != uint64_t(bitmap->GetBw()) || height != uint64_t(bitmap->GetBh()) || !image->getData()) {
    image->unlock();
    return;
  }
  for (uint64_t y = 0; y < height; ++y) {
    for (uint64_t x = 0; x < width; ++x) {
      const unsigned char* pixel = image->getPixel(x, y);
      bitmap->SetPixel(LONG(x), LONG(y), pixel[0], pixel[1], pixel[2]);
    }
  }
  image->unlock();
  Redraw();
}

void RtDialogUserArea::rescanScene() {
  if (!renderer || !sceneRoot) return;
  GePrint("Scanning scene");
  BaseDocument* document = GetActiveDocument();
  if (!document) return;
  // Waits for anyone working on the scene right now.
  { Zorvan::Lock lock(sceneRoot->getMutex()); }
  ExportContext context(document, Filename(), nullptr, 0, 640, 480, 0, 1, 0, 0);
  pushSceneChanges(context);
}

// Compares the camera's change counter with the one stored at the last look. If the first look
// stores 12, a second look at 12 does nothing, and a look at 15 stores 15 and pushes the camera.
void RtDialogUserArea::pushSceneChanges(ExportContext& context) {
  // Looking through the editor camera there is no scene camera to follow.
  const BaseObject* camera = context.cameraInfo.camera;
  if (!camera) return;
  const ULONG counter = camera->GetDirty(0);
  auto seen = changeCounters.find(camera);
  if (seen == changeCounters.end()) {
    changeCounters.emplace(camera, counter);
    return;
  }
  if (seen->second == counter) return;
  seen->second = counter;
  if (Reference<Zorvan::SceneNodeCamera> cameraNode = sceneRoot->getCamera()) {
    fillCamera(cameraNode, Reference<Zorvan::SceneNodeRenderSettings>(), context);
    cameraNode->markUpdated();
    cameraNode->setFlags(1);
  }
  if (Reference<Zorvan::SceneNodeTonemapping> tonemappingNode = sceneRoot->getTonemapping()) {
    fillTonemapping(tonemappingNode, context);
    tonemappingNode->markUpdated();
    tonemappingNode->setFlags(1);
  }
  Reference<Zorvan::SceneNodeRoot> root = sceneRoot;
  // Comes last, so the renderer is told of the update after both nodes have been filled and
  // marked.
  renderer->updateScene(root);
}
