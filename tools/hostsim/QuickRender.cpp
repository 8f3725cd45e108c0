#include "tools/hostsim/QuickRender.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/RendererLocation.h"
#include "source/export/RenderSettingsIds.h"
#include "tools/hostsim/HostPaths.h"
#include "utils/files/FileReplacement.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>

namespace {

PluginVideoPost* renderSettingsOf(BaseDocument* document) {
  RenderData* renderData = document->GetActiveRenderData();
  for (PluginVideoPost* vp = renderData ? renderData->GetFirstVideoPost() : nullptr; vp; vp = vp->GetNext())
    if (vp->GetType() == ID_ZORVAN_RENDER_SETTINGS) return vp;
  return nullptr;
}

void setParameter(PluginVideoPost* videoPost, LONG id, const GeData& value) {
  videoPost->SetParameter(DescID(DescLevel(id)), value);
}

bool parseFrame(const std::string& text, LONG& frame) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, frame);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string rendererFolderProblem(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return "the renderer folder '" + folder + "' does not exist.";
  if (!fs::is_directory(folder, ec)) return "the renderer folder '" + folder + "' is not a folder.";
  const fs::path bundle = fs::path(folder) / "Zorvan.app";
  if (!fs::is_directory(bundle, ec))
    return "the renderer folder '" + folder + "' holds no renderer application (Zorvan.app).";
  const fs::path executable = bundle / "Contents" / "MacOS" / "Zorvan";
  if (!fs::is_regular_file(executable, ec) || ::access(executable.c_str(), X_OK) != 0)
    return "the renderer application '" + bundle.string() + "' holds no executable Contents/MacOS/Zorvan.";
  return std::string();
}

std::string resolveQuickRenderRequest(QuickRenderRequest& request) {
  // The plug-in takes paths as the host's file dialogs give them, whole; the scene's mesh files are named
  // from the scene's folder, so that folder must be the one the user meant.
  if (!request.sceneFile.empty()) {
    request.sceneFile = absoluteFromCurrentFolder(request.sceneFile);
    // The path named is checked as every writer checks its file (the plug-in gives the scene its suffix and
    // checks that file too): a device, FIFO or folder there is no place for a scene.
    if (const std::string problem = replacementProblem(request.sceneFile); !problem.empty())
      return "the scene cannot be written to '" + request.sceneFile + "': " + problem + ".";
  }
  request.rendererFolder = absoluteFromCurrentFolder(request.rendererFolder);
  return rendererFolderProblem(request.rendererFolder);
}

std::optional<std::pair<LONG, LONG>> parseFrameRange(const std::string& text) {
  const size_t dash = text.find('-', 1);
  LONG first = 0;
  LONG last = 0;
  if (dash == std::string::npos) {
    if (!parseFrame(text, first)) return std::nullopt;
    return std::make_pair(first, first);
  }
  if (!parseFrame(text.substr(0, dash), first) || !parseFrame(text.substr(dash + 1), last)) return std::nullopt;
  return std::make_pair(first, last);
}

bool runQuickRender(HostHarness& host, BaseDocument* document, const QuickRenderRequest& request, std::string& whyNot) {
  PluginVideoPost* videoPost = renderSettingsOf(document);
  if (videoPost && request.frames) {
    setParameter(videoPost, ZORVAN_RS_ANIMATION, LONG(1));
    BaseContainer* renderData = document->GetActiveRenderData()->GetDataInstance();
    renderData->SetLong(RDATA_FRAME_SEQUENCE, 0);
    renderData->SetTime(RDATA_FRAME_FROM, BaseTime(request.frames->first, document->GetFps()));
    renderData->SetTime(RDATA_FRAME_TO, BaseTime(request.frames->second, document->GetFps()));
  }
  if (videoPost && !request.sceneFile.empty()) {
    setParameter(videoPost, ZORVAN_RS_SAVE_SCENE, LONG(1));
    setParameter(videoPost, ZORVAN_RS_SCENE_FILE, Filename(toHostString(request.sceneFile)));
  }
  // A folder the user named is kept as the plug-in keeps a folder chosen in its dialog, so it wins over the one
  // kept before; the dialog's answer is taken only when the plug-in finds no folder it keeps.
  if (request.rendererGiven) {
    whyNot = saveRendererDirectory(toHostString(request.rendererFolder));
    if (!whyNot.empty()) {
      whyNot = "the renderer folder could not be kept in the plug-in's settings: " + whyNot + ".";
      return false;
    }
  }
  host.answerPath(request.rendererFolder);
  return host.runCommand(ID_QUICK_RENDER_COMMAND, document) != FALSE;
}
