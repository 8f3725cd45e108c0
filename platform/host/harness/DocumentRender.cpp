/*
 * Plays a host render to a document's video posts. The constructor settles the size and rectangle,
 * Start evaluates the document on the calling thread and then launches a thread that walks a fixed
 * table of stages, and Wait joins that thread and reduces the recorded answers to one result. The
 * call list is filled without a lock, so read it only after Wait.
 */
#include "platform/host/harness/DocumentRender.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/HostIds.h"
#include "platform/host/PluginVideoPost.h"
#include "platform/host/RenderData.h"
#include "platform/host/VideoPostData.h"

namespace {

constexpr LONG kDefaultWidth = 640;
constexpr LONG kDefaultHeight = 480;

RenderParameters parametersOf(BaseDocument* doc, const RenderSetup& setup) {
  RenderParameters p;
  const RenderData* renderData = doc ? doc->GetActiveRenderData() : nullptr;
  const BaseContainer* data = renderData ? renderData->GetDataInstance() : nullptr;
  p.xResolution = setup.width > 0 ? setup.width : data ? data->GetLong(RDATA_XRES, kDefaultWidth) : kDefaultWidth;
  p.yResolution = setup.height > 0 ? setup.height : data ? data->GetLong(RDATA_YRES, kDefaultHeight) : kDefaultHeight;
  // Only the horizontal bounds decide. The setup's defaults, left 0 and right -1, select the whole
  // image; as bounds are inclusive, 640 x 480 ends at 639 and 479.
  if (setup.right < setup.left) {
    p.right = p.xResolution - 1;
    p.bottom = p.yResolution - 1;
  } else {
    p.left = setup.left;
    p.top = setup.top;
    p.right = setup.right;
    p.bottom = setup.bottom;
  }
  return p;
}

// The host's stage calls of one render, in order.
struct StageCall {
  LONG stage;
  Bool open;
};
constexpr StageCall kStageCalls[] = {
    {VP_RENDER, TRUE}, {VP_FRAME, TRUE}, {VP_IMAGE, TRUE}, {VP_IMAGE, FALSE}, {VP_FRAME, FALSE}, {VP_RENDER, FALSE},
};

}  // namespace

DocumentRender::DocumentRender(BaseDocument* doc, const RenderSetup& setup)
    : doc_(doc),
      setup_(setup),
      job_(parametersOf(doc, setup), setup.withParameters),
      output_(parametersOf(doc, setup).xResolution, parametersOf(doc, setup).yResolution, setup.channels) {}

DocumentRender::~DocumentRender() {
  // Destroying a joinable std::thread terminates the program, and the thread still uses the
  // members.
  if (thread_.joinable()) thread_.join();
}

LONG DocumentRender::Run() {
  Start();
  return Wait();
}

void DocumentRender::Start() {
  // An earlier render must be over before its call list is cleared and thread_ is assigned again;
  // assigning to a joinable std::thread terminates the program.
  if (thread_.joinable()) thread_.join();
  calls_.clear();
  finished_ = false;
  // As the host evaluates a document before it renders it.
  if (doc_) doc_->ExecutePasses(nullptr, TRUE, TRUE, TRUE);
  thread_ = std::thread([this] {
    runCalls();
    finished_ = true;
  });
}

LONG DocumentRender::Wait() {
  if (thread_.joinable()) thread_.join();
  // The list is in call order, so answers 0, 2, 6 give 2.
  for (const VideoPostCall& call : calls_)
    if (call.result != RENDER_OK) return call.result;
  return RENDER_OK;
}

void DocumentRender::runCalls() {
  RenderData* renderData = doc_ ? doc_->GetActiveRenderData() : nullptr;
  for (const StageCall& stage : kStageCalls) {
    // Stages form the outer loop, so the enabled video posts all get one stage before the next
    // begins. Answers are only recorded here, and the closing calls follow whatever was answered.
    for (PluginVideoPost* vp = renderData ? renderData->GetFirstVideoPost() : nullptr; vp; vp = vp->GetNext()) {
      auto* data = static_cast<VideoPostData*>(vp->GetNodeData());
      if (!data || (vp->GetAllBits() & BIT_VIDEOPOST_DISABLED)) continue;
      VideoPostStruct vps;
      vps.vp = stage.stage;
      vps.open = stage.open;
      vps.job = &job_;
      vps.doc = doc_;
      vps.safeFrame = setup_.safeFrame;
      vps.output = &output_;
      vps.renderFlags = setup_.renderFlags;
      calls_.push_back({stage.stage, stage.open, data->Execute(vp, &vps)});
    }
  }
}
