// Helpers of the suites that act on a render inside the host without the host's render: the renderer SDK context
// the plug-in's start makes, and a render started on a scene the way the in-host render starts one.
#pragma once

#include "sdk/render/RenderBuffer.h"
#include "sdk/render/Renderer.h"
#include "sdk/render/UInt8Buffer.h"
#include "sdk/render/ZorvanContext.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/PluginGlobals.h"

#include <gtest/gtest.h>

#include <string>

namespace plugintest {

// gZorvanContext on the library in the plug-in folder's "zorvan" folder, with its data in appDataFolder.
inline void initialiseSdkContext(const std::string& pluginFolder, const std::string& appDataFolder) {
  gZorvanContext = new Zorvan::ZorvanContext();
  Zorvan::String errorText;
  EXPECT_EQ(
      gZorvanContext->initialise(Zorvan::String(pluginFolder + "/zorvan"), Zorvan::String(appDataFolder), errorText),
      Zorvan::ZorvanContext::INIT_OK)
      << errorText.toStdString();
}

// What a render start leaves in the active render: a new renderer, rendering the scene, unpaused, no update asked
// for, and open dialogs asked to follow it.
inline void startActiveRender(Reference<Zorvan::SceneNodeRoot> root) {
  Reference<Zorvan::Renderer> renderer(new Zorvan::Renderer(gZorvanContext));
  Reference<Zorvan::RenderBuffer> renderBuffer(new Zorvan::RenderBuffer(root));
  Reference<Zorvan::UInt8Buffer> image(new Zorvan::UInt8Buffer());
  Zorvan::Vector<Zorvan::String> arguments;
  EXPECT_EQ(renderer->initialise(root, renderBuffer, image, arguments), 0);
  renderer->startRendering();

  Zorvan::Lock lock(gActiveRenderMutex);
  gActiveRender.renderer = renderer;
  gActiveRender.paused = 0;
  gActiveRender.updateRequested = 0;
  gActiveRender.sceneRoot = root;
  gActiveRender.dialogRefreshPending = 1;
}

}  // namespace plugintest
