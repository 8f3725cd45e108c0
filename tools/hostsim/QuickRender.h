// hostsim's quick render: the plug-in's "Render with Zorvan" run on a document as a user runs it, after setting
// up the document's render settings as the user would: the renderer folder is chosen in the folder dialog when
// the plug-in asks for it, a frame range turns animation on over a manual range, a scene file keeps the scene
// there instead of the plug-in's quick-render folder.
#pragma once

#include "platform/host/HostTypes.h"

#include <optional>
#include <string>
#include <utility>

class BaseDocument;
class HostHarness;

struct QuickRenderRequest {
  std::string rendererFolder;
  // First and last frame; none renders the current frame.
  std::optional<std::pair<LONG, LONG>> frames;
  // Where the scene is kept; empty leaves it in the quick-render folder.
  std::string sceneFile;
};

// Sets up the document, runs the registered command and answers whether it reports success.
bool runQuickRender(HostHarness& host, BaseDocument* document, const QuickRenderRequest& request);

// "A-B" or "A" as a frame range; none when the text is not one.
std::optional<std::pair<LONG, LONG>> parseFrameRange(const std::string& text);
