#include "tools/hostsim/QuickRender.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseVideoPost.h"
#include "platform/host/HostIds.h"
#include "platform/host/RenderData.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/export/RenderSettingsIds.h"

#include <charconv>

namespace {

BaseVideoPost* renderSettingsOf(BaseDocument* document) {
  RenderData* renderData = document->GetActiveRenderData();
  for (BaseVideoPost* vp = renderData ? renderData->GetFirstVideoPost() : nullptr; vp; vp = vp->GetNext())
    if (vp->GetType() == ID_ZORVAN_RENDER_SETTINGS) return vp;
  return nullptr;
}

void setParameter(BaseVideoPost* videoPost, LONG id, const GeData& value) {
  videoPost->SetParameter(DescID(DescLevel(id)), value);
}

bool parseFrame(const std::string& text, LONG& frame) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, frame);
  return ec == std::errc() && ptr == end;
}

}  // namespace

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

bool runQuickRender(HostHarness& host, BaseDocument* document, const QuickRenderRequest& request) {
  BaseVideoPost* videoPost = renderSettingsOf(document);
  if (videoPost && request.frames) {
    setParameter(videoPost, ZORVAN_RS_ANIMATION, LONG(1));
    BaseContainer* renderData = document->GetActiveRenderData()->GetDataInstance();
    renderData->SetLong(HOST_RDATA_FRAME_SEQUENCE, 0);
    renderData->SetTime(HOST_RDATA_FRAME_FROM, BaseTime(request.frames->first, document->GetFps()));
    renderData->SetTime(HOST_RDATA_FRAME_TO, BaseTime(request.frames->second, document->GetFps()));
  }
  if (videoPost && !request.sceneFile.empty()) {
    setParameter(videoPost, ZORVAN_RS_SAVE_SCENE, LONG(1));
    setParameter(videoPost, ZORVAN_RS_SCENE_FILE, Filename(toHostString(request.sceneFile)));
  }
  // Taken only when the plug-in does not know the renderer folder yet.
  host.answerPath(request.rendererFolder);
  return host.runCommand(ID_QUICK_RENDER_COMMAND, document) != FALSE;
}
