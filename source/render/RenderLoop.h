// The running part of an in-host render: polls the started renderer until it halts, the user breaks it or it
// reports an error, tonemaps periodically (after 3 s of render time, then 4, 8, 16 ... s after each start) and
// on request, copies each finished picture into the host's output buffer and shows the progress on the render
// job's status line. Requests come through gActiveRender: the tonemapping dialog marks the scene's tonemapping and
// settings nodes, the update command sets updateRequested. The loop never holds gActiveRenderMutex across a sleep
// or a wait, and never changes the tone mapper while one of its passes runs.
#pragma once

#include "c4d.h"
#include "sdk/render/Renderer.h"
#include "sdk/render/ToneMapper.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/render/RenderFrame.h"
#include "utils/refcounting/Reference.h"

class OutputBuffer;
class RenderJob;

// Milliseconds between polls.
constexpr LONG RENDER_POLL_INTERVAL_MS = 50;
// How long the end of a render waits for its final tonemapping pass, in milliseconds of the host's clock.
constexpr LONG FINAL_TONEMAP_TIMEOUT_MS = 120000;

struct RenderLoopParts {
  RenderJob* job = nullptr;
  OutputBuffer* output = nullptr;
  RenderFrame frame;
  RenderKind kind;
  Reference<Zorvan::SceneNodeRoot> root;
  Reference<Zorvan::Renderer> renderer;
  Reference<Zorvan::ToneMapper> toneMapper;
  Reference<Zorvan::UInt8Buffer> picture;
  // -1: no such halt.
  float haltSamplesPerPixel = -1.0f;
  float haltTime = -1.0f;
};

enum class RenderLoopEnd {
  // Halted or broken, stopped, and the final picture made (unless its pass did not finish in time).
  Finished,
  // The renderer reported an error while rendering; it was stopped, no final picture was made.
  RendererError,
  // A preview that ended with hardly a sample: no final picture.
  PreviewWithoutSamples,
};

class RenderLoop {
 public:
  // The renderer must have been started.
  explicit RenderLoop(RenderLoopParts parts);

  // Renders to the end; errorFlag is set when the renderer reported an error (it is never cleared here).
  RenderLoopEnd run(bool& errorFlag);

  // The halt rule: the samples per pixel when a halt for them is set (then the time does not count), else the
  // render time when a halt for it is set; both strictly above the halt value.
  bool isHaltReached(float samplesPerPixel, float seconds) const;

  float tonemapPeriod() const { return tonemapPeriod_; }

 private:
  bool takeDialogChanges();
  static bool takeUpdateRequest();
  static bool isPaused();
  void startTonemapping();
  // Waits (polling on the host's clock) for the pass last started; false when it has not finished within
  // FINAL_TONEMAP_TIMEOUT_MS. A user break does not cut the wait short.
  bool waitForTonemapping();
  void copyPicture();
  void finish(bool& errorFlag);
  void setStatus(const String& text);
  void setProgress(Real fraction);

  RenderLoopParts parts_;
  float tonemapPeriod_ = 2.0f;
  float lastTonemapTime_ = 1.0f;
  bool tonemapping_ = false;
};

// Posts "ERROR: " with the text of every error the renderer queued since the last call, and sets errorFlag when
// there was one.
void postRendererErrors(Zorvan::Renderer& renderer, bool& errorFlag);
