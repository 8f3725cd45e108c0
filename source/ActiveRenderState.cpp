/*
 * Keeps the renderer and scene of the current render together with the flags for pausing and
 * updating; pause(), resume() and requestUpdate() do nothing until begin() has supplied a
 * renderer.
 */
#include "source/ActiveRenderState.h"

ActiveRenderState::ActiveRenderState() { reset(); }

void ActiveRenderState::begin(const Reference<Zorvan::Renderer>& newRenderer,
                              const Reference<Zorvan::SceneNodeRoot>& newScene) {
  renderer = newRenderer;
  paused = 0;
  updateRequested = 0;
  sceneRoot = newScene;
  dialogRefreshPending = 1;
}

void ActiveRenderState::reset() {
  renderer.reset();
  sceneRoot.reset();
  paused = 0;
  updateRequested = 0;
  dialogRefreshPending = 0;
}

void ActiveRenderState::pause() {
  if (!renderer) return;
  renderer->pauseRendering();
  paused = 1;
}

void ActiveRenderState::resume() {
  if (!renderer) return;
  renderer->resumeRendering();
  paused = 0;
}

void ActiveRenderState::requestUpdate() {
  // A request made without a renderer is dropped, not kept for the next render.
  if (renderer) updateRequested = 1;
}
