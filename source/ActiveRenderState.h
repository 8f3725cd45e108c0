// The in-host render that is running (or last ran): its renderer, its scene and the flags that the render
// commands and the tonemapping dialog exchange with it. One process-wide instance, gActiveRender, guarded by
// gActiveRenderMutex (PluginGlobals.h).
#pragma once

#include "sdk/render/Renderer.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"

#include <cstdint>

// The mark the tonemapping dialog sets on the scene's tonemapping and render-settings nodes (with
// gActiveRenderMutex held) after it wrote new values into them; the running render takes it, clears it and hands
// the nodes to its tone mapper again.
constexpr int32_t NODE_CHANGED_BY_DIALOG = 1;

class ActiveRenderState {
 public:
  ActiveRenderState();
  ActiveRenderState(const ActiveRenderState&) = delete;
  ActiveRenderState& operator=(const ActiveRenderState&) = delete;

  // A render starts: its renderer (the previous one is released) and scene, unpaused, no update asked for, and
  // the tonemapping dialog told to reload. With gActiveRenderMutex held.
  void begin(const Reference<Zorvan::Renderer>& newRenderer, const Reference<Zorvan::SceneNodeRoot>& newScene);

  // Releases the renderer, then the scene, and clears the flags. Takes no lock: callers hold
  // gActiveRenderMutex, except the plug-in's end, when nothing else runs any more.
  void reset();

  // What the render commands do and when they may, all with gActiveRenderMutex held. Without a renderer
  // nothing changes.
  void pause();
  void resume();
  void requestUpdate();
  bool canPause() const { return renderer && paused == 0; }
  bool canResume() const { return renderer && paused != 0; }

  Reference<Zorvan::Renderer> renderer;
  Reference<Zorvan::SceneNodeRoot> sceneRoot;
  int paused = 0;
  int updateRequested = 0;
  int dialogRefreshPending = 0;
};
