// hostsim's render inside the host: the document rendered to the picture viewer by the host stand-in's render
// driver, through the plug-in's render-settings video post and the stand-in renderer library, with the halt the
// caller asks for; the host's output image then saved as a PNG file when the render succeeded. A stop asked for
// with Ctrl-C breaks the render as the host's Escape does, and no picture is saved then.
#pragma once

#include "platform/host/HostTypes.h"

#include <functional>
#include <string>
#include <vector>

class BaseDocument;

// The samples per pixel a render goes beyond when nothing else is asked for.
inline constexpr int kDefaultHaltSamplesPerPixel = 8;

struct HostRenderRequest {
  std::string outFile;
  // The render halts once it has more samples per pixel than this.
  Real haltSamplesPerPixel = Real(kDefaultHaltSamplesPerPixel);
  // Called with each text of the render's status line as the render shows it, on the render's thread.
  std::function<void(const std::string&)> onStatusText;
};

struct HostRenderOutcome {
  // The render's result as the host got it (0 when it succeeded).
  LONG result = 0;
  LONG width = 0;
  LONG height = 0;
  // The render's status line, text by text (those onStatusText was called with).
  std::vector<std::string> statusTexts;
  // Whether the picture was saved; never after a failed or stopped render.
  bool saved = false;
  // Why a picture of a render that succeeded was not saved: a sentence naming the file and the reason.
  std::string saveFailure;
};

// Throws std::runtime_error when the document has no render settings of the plug-in.
HostRenderOutcome renderInHost(BaseDocument* document, const HostRenderRequest& request);
