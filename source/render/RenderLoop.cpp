/*
 * Drives a started renderer by polling: each turn looks for a user break, posts the renderer's
 * errors, starts or collects a tonemapping pass, updates the status line and tests the halt. At
 * most one pass runs at a time, and tonemapping_ records it, so whatever starts a pass or changes
 * the tone mapper depends on that flag being false. A break or a halt leads through the stop to a
 * last pass, while a renderer error leaves at once without one.
 */
#include "source/render/RenderLoop.h"

#include "c4d.h"
#include "sdk/render/LibraryMessage.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/object/ZorvanMessageData.h"
#include "source/render/HostBufferCopy.h"

#include <utility>

namespace {

// A preview below this many samples per pixel has nothing worth showing.
constexpr double kPreviewMinimumSamples = 0.1;
// Must equal the defaults in RenderLoopParts: it is compared exactly, which works because -1 has
// an exact float value.
constexpr float kNoHalt = -1.0f;

String samplesText(double samplesPerPixel) {
  return RealToString(Real(samplesPerPixel), -1, 1, FALSE, '0') + String(" s/px");
}

// Stops the renderer on every way out, also when something throws while it renders.
class StopOnExit {
 public:
  explicit StopOnExit(Zorvan::Renderer& renderer) : renderer_(&renderer) {}
  ~StopOnExit() { stop(); }
  StopOnExit(const StopOnExit&) = delete;
  StopOnExit& operator=(const StopOnExit&) = delete;

  void stop() {
    // The pointer is cleared before the call, so the destructor does nothing after an explicit
    // stop and the renderer is stopped only once.
    if (renderer_) std::exchange(renderer_, nullptr)->stopRendering();
  }

 private:
  Zorvan::Renderer* renderer_;
};

}  // namespace

void postRendererErrors(Zorvan::Renderer& renderer, bool& errorFlag) {
  Zorvan::Vector<LibraryReference<LibraryObject>> messages;
  renderer.getMessages(messages);
  for (const LibraryReference<LibraryObject>& message : messages) {
    // Messages of other kinds are fetched with the errors but not posted.
    if (Zorvan::LibraryMessage::kind(message.get()) != Zorvan::LibraryMessage::KIND_ERROR) continue;
    postZorvanMessage(String("ERROR: ") + toHostString(Zorvan::LibraryMessage::text(message.get()).toStdString()));
    errorFlag = true;
  }
}

RenderLoop::RenderLoop(RenderLoopParts parts) : parts_(std::move(parts)) {}

bool RenderLoop::isHaltReached(float samplesPerPixel, float seconds) const {
  if (parts_.haltSamplesPerPixel != kNoHalt) return samplesPerPixel > parts_.haltSamplesPerPixel;
  return parts_.haltTime != kNoHalt && seconds > parts_.haltTime;
}

RenderLoopEnd RenderLoop::run(bool& errorFlag) {
  Zorvan::Renderer& renderer = *parts_.renderer;
  StopOnExit stopper(renderer);
  for (;;) {
    if (parts_.job->TestBreak()) break;

    postRendererErrors(renderer, errorFlag);
    // No explicit stop is needed here: the destructor of stopper stops the renderer.
    if (errorFlag) return RenderLoopEnd::RendererError;

    // A change of the dialog's settings updates the tone mapper only between passes; until then it waits.
    bool changed = !tonemapping_ && takeDialogChanges();
    const double t = renderer.getRenderTime();
    // The request is taken only when no pass runs; one that arrives during a pass stays set until
    // a later poll.
    if (parts_.kind.pictureViewer && !tonemapping_ && takeUpdateRequest()) changed = true;

    // Only the picture viewer starts a pass for a change; elsewhere the updated tone mapper shows
    // in the next periodic or final pass. lastTonemapTime_ stays as it is, so such a pass does not
    // shift the periodic schedule.
    if (parts_.kind.pictureViewer && changed) {
      setStatus("Tonemapping...");
      startTonemapping();
    } else if (!tonemapping_ && !parts_.kind.preview && float(t) - lastTonemapTime_ > tonemapPeriod_) {
      setProgress(1.0f);
      setStatus("Tonemapping...");
      tonemapPeriod_ *= 2.0f;
      startTonemapping();
      lastTonemapTime_ = float(renderer.getRenderTime());
    }
    if (tonemapping_ && parts_.toneMapper->isTonemappingDone()) {
      copyPicture();
      setStatus("");
      tonemapping_ = false;
    }

    const float t2 = float(renderer.getRenderTime());
    const double samplesPerPixel = renderer.getSamplesPerPixel();
    // A pause changes only what is shown: passes and the halt test go on as before.
    if (parts_.kind.pictureViewer && isPaused()) {
      setStatus("");
      setStatus(String("Paused: ") + samplesText(samplesPerPixel));
    } else if (!tonemapping_) {
      // The bar shows the way to the next periodic pass: with period 4, last start 3 and t2 5 it
      // stands at 0.5.
      setProgress((1.0f / tonemapPeriod_) * (t2 - lastTonemapTime_));
      setStatus(String("Rendering: ") + samplesText(samplesPerPixel));
    }

    if (isHaltReached(float(samplesPerPixel), t2)) break;
    GeSleep(RENDER_POLL_INTERVAL_MS);
  }

  stopper.stop();
  // Counted after the stop, when the number is final; 0.05 samples, for example, end the preview
  // as an error.
  if (parts_.kind.preview && renderer.getSamplesPerPixel() < kPreviewMinimumSamples) {
    errorFlag = true;
    return RenderLoopEnd::PreviewWithoutSamples;
  }
  finish(errorFlag);
  return RenderLoopEnd::Finished;
}

void RenderLoop::finish(bool& /*errorFlag*/) {
  setProgress(1.0f);
  setStatus("Final tonemapping...");
  // A pass still running finishes before the last one starts.
  if (!tonemapping_ || waitForTonemapping()) {
    // Reached only when no pass is running. If the wait above timed out, the old pass still is,
    // and a second one must not start beside it. Each of the two waits has its own timeout, so
    // together they can take up to twice FINAL_TONEMAP_TIMEOUT_MS.
    startTonemapping();
    if (waitForTonemapping()) copyPicture();
  }
  setStatus("Closing render threads...");
}

bool RenderLoop::takeDialogChanges() {
  Zorvan::Lock lock(gActiveRenderMutex);
  Reference<Zorvan::SceneNodeTonemapping> tonemapping = parts_.root->getTonemapping();
  Reference<Zorvan::SceneNodeRenderSettings> settings = parts_.root->getRenderSettings();
  if (!tonemapping || !settings) return false;
  bool changed = false;
  for (Zorvan::SceneNode* node : {static_cast<Zorvan::SceneNode*>(tonemapping.getPointer()),
                                  static_cast<Zorvan::SceneNode*>(settings.getPointer())}) {
    if (!node->testFlags(NODE_CHANGED_BY_DIALOG)) continue;
    node->setFlags(0);
    changed = true;
  }
  // Marks on both nodes lead to a single update. The camera is handed over with them, but its own
  // marks are not looked at.
  if (changed) {
    Reference<Zorvan::SceneNodeCamera> camera = parts_.root->getCamera();
    parts_.toneMapper->update(tonemapping, settings, camera);
  }
  return changed;
}

bool RenderLoop::takeUpdateRequest() {
  Zorvan::Lock lock(gActiveRenderMutex);
  if (!gActiveRender.updateRequested) return false;
  // Tested and cleared under one lock, so a request set in between cannot be lost.
  gActiveRender.updateRequested = 0;
  return true;
}

bool RenderLoop::isPaused() {
  Zorvan::Lock lock(gActiveRenderMutex);
  return gActiveRender.paused != 0;
}

void RenderLoop::startTonemapping() {
  parts_.toneMapper->startTonemapping();
  tonemapping_ = true;
}

bool RenderLoop::waitForTonemapping() {
  // A user break does not end the wait: the render it broke still delivers its final picture.
  const LONG start = GeGetTimer();
  for (;;) {
    if (parts_.toneMapper->isTonemappingDone()) {
      tonemapping_ = false;
      return true;
    }
    // On a timeout tonemapping_ stays true, which tells the caller that the pass is still running.
    if (GeGetTimer() - start >= FINAL_TONEMAP_TIMEOUT_MS) return false;
    GeSleep(RENDER_POLL_INTERVAL_MS);
  }
}

void RenderLoop::copyPicture() { copyToHostBuffer(parts_.output, parts_.frame, parts_.picture.getPointer()); }

void RenderLoop::setStatus(const String& text) { parts_.job->SetStatusText(text); }

void RenderLoop::setProgress(Real fraction) { parts_.job->SetProgress(fraction); }
