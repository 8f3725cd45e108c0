// hostsim's quick render: the plug-in's "Render with Zorvan" run on a document as a user runs it, after setting
// up the document's render settings as the user would: a renderer folder given on the command line is chosen as
// the plug-in's folder dialog chooses it (and kept, as that choice is), the build's is chosen only when the
// plug-in asks for it; a frame range turns animation on over a manual range; a scene file keeps the scene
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
  // Whether the user named the renderer folder: it then wins over the one the plug-in keeps.
  bool rendererGiven = false;
  // First and last frame; none renders the current frame.
  std::optional<std::pair<LONG, LONG>> frames;
  // Where the scene is kept; empty leaves it in the quick-render folder.
  std::string sceneFile;
};

// Takes the request's relative paths from the current folder, and checks the scene path and the renderer folder.
// Empty when the quick render can go ahead, else what is wrong (why no scene can be written at the path, or what
// the renderer folder lacks).
std::string resolveQuickRenderRequest(QuickRenderRequest& request);

// What a renderer folder lacks for the quick render: empty when it holds the application bundle with its
// executable, else a sentence saying what is missing where.
std::string rendererFolderProblem(const std::string& folder);

// Sets up the document, runs the registered command and answers whether it reports success; on failure, why
// when hostsim knows it (the renderer folder given could not be kept in the plug-in's settings), else nothing
// (the command's own messages tell).
bool runQuickRender(HostHarness& host, BaseDocument* document, const QuickRenderRequest& request, std::string& whyNot);

// "A-B" or "A" as a frame range; none when the text is not one.
std::optional<std::pair<LONG, LONG>> parseFrameRange(const std::string& text);
