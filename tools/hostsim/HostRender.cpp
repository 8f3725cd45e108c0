/*
 * Runs one render of the document and, if it came through, saves its picture. The halt goes into
 * the render settings found in the document, and the break test and status callback are hung on
 * the job before Run() starts it. What the run leaves behind is then copied into the outcome.
 */
#include "tools/hostsim/HostRender.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/harness/DocumentRender.h"
#include "source/HostStringConversion.h"
#include "source/RenderSettingsLookup.h"
#include "source/export/RenderSettingsIds.h"
#include "tools/hostsim/PngFile.h"
#include "tools/hostsim/StopRequest.h"

#include <stdexcept>

HostRenderOutcome renderInHost(BaseDocument* document, const HostRenderRequest& request) {
  BaseContainer* settings = findRenderSettings(document);
  if (!settings) throw std::runtime_error("The document has no render settings of the plug-in.");
  settings->SetReal(ZORVAN_RS_HALT_SPP, request.haltSamplesPerPixel);

  RenderSetup setup;
  setup.renderFlags = RENDERFLAG_PICTURE_VIEWER;
  DocumentRender render(document, setup);
  // Ctrl-C breaks the render as the host's Escape does.
  render.Job().HostOnBreakTest([&render](LONG) {
    if (stopRequested()) render.Job().HostBreak();
  });
  if (request.onStatusText)
    render.Job().HostOnStatusText([&request](const String& text) { request.onStatusText(toStdString(text)); });
  HostRenderOutcome outcome;
  outcome.result = render.Run();
  // Copied before the early return below, so a failed or stopped render still reports its texts.
  for (const String& text : render.Job().HostStatusTexts()) outcome.statusTexts.push_back(toStdString(text));

  // A failed render leaves no picture behind, nor does one broken off: its picture is not the one asked for.
  const OutputBuffer* image = render.Image();
  // A stop that comes after Run() ended with 0 also drops the picture; width and height then stay
  // 0 and saveFailure empty, since no save was tried.
  if (!image || outcome.result != 0 || stopRequested()) return outcome;
  outcome.width = image->GetInfo(BUFFERINFO_XRESOLUTION);
  outcome.height = image->GetInfo(BUFFERINFO_YRESOLUTION);
  outcome.saved =
      savePngRgb(request.outFile, uint32_t(outcome.width), uint32_t(outcome.height),
                 uint32_t(image->GetInfo(BUFFERINFO_CHANNELS)), image->HostPixels().data(), &outcome.saveFailure);
  return outcome;
}
