// Stand-in for the renderer application. It records the argument vector it was started with (ArgumentRecord.h),
// then draws a preview of each scene it is given: the scene named first on its command line, or each item of a
// render-queue file (".zvq"), written as a PNG where "-o" or the item's output path says, else beside the scene.
// It is not the renderer: the picture shows where things are and their base colours, not the renderer's light.
//
// It prints nothing on success: it runs beside the host, whose console is not its own.
// Exit status: 0 when recorded and every picture written (or nothing to draw: no scene, the packing tool);
// 1 when the record could not be written, or a scene failed to load or its picture to be written, with the
// message on the standard error stream ("Zorvan: " and the message).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/renderer-app/ArgumentRecord.h"
#include "platform/renderer-app/CommandLine.h"
#include "platform/renderer-app/RenderQueueFile.h"
#include "platform/renderer-app/ScenePicture.h"
#include "utils/text/TerminalText.h"

namespace {

void drawRequested(const RendererApp::CommandLine& line) {
  const std::string settingsDirectory = RendererApp::rendererFolder();
  for (const RendererApp::QueueItem& item : RendererApp::requestedItems(line)) {
    const std::string png = RendererApp::picturePath(item.scenePath, item.outputPath);
    RendererApp::drawScene(item.scenePath, settingsDirectory, png, RendererApp::previewSamples(item.haltSpp));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The record is for the one who launched the application; a record that cannot be written (a full disk) takes
  // no picture away. Its folder gone, the launcher has stopped waiting for it (hostsim removes its private folder
  // when it is stopped): nobody reads the record, and a word about it would come after the launcher has ended.
  const std::string path = RendererApp::recordPath();
  if (const std::string why = RendererApp::writeRecord(path, argc, argv);
      !why.empty() && !RendererApp::launcherGone(path))
    std::fprintf(stderr, "Zorvan: the arguments cannot be recorded in '%s': %s; the pictures are drawn all the same.\n",
                 escapeForTerminal(path).c_str(), why.c_str());
  try {
    const RendererApp::CommandLine line =
        RendererApp::parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (line.packingTool || line.scenePath.empty()) return 0;
    drawRequested(line);
  } catch (const std::exception& e) {
    // The message names the scene, which may hold anything; the terminal is the user's.
    std::fprintf(stderr, "Zorvan: %s\n", escapeForTerminal(e.what()).c_str());
    return 1;
  }
  return 0;
}
