/*
 * Manages a render settings node and its ordered list of video posts, which cloning copies along
 * with the base data.
 */
#include "platform/host/RenderData.h"

#include "platform/host/HostIds.h"
#include "platform/host/PluginVideoPost.h"

RenderData::RenderData() : BaseList2D(ID_HOST_RENDERDATA) {}

RenderData* RenderData::Alloc() { return new RenderData(); }

void RenderData::Free(RenderData*& rd) {
  GeListNode::Destroy(rd);
  rd = nullptr;
}

PluginVideoPost* RenderData::GetFirstVideoPost() const { return static_cast<PluginVideoPost*>(videoPosts_.first); }

void RenderData::InsertVideoPost(PluginVideoPost* vp, PluginVideoPost* pred) {
  if (!vp) return;
  // A predecessor from another list is ignored, so the video post goes first.
  if (pred && pred->HostList() != &videoPosts_) pred = nullptr;
  videoPosts_.insertAfter(vp, pred);
}

C4DAtom* RenderData::cloneAtom(LONG flags) const {
  auto* rd = new RenderData();
  copyBaseTo(rd, flags);
  for (PluginVideoPost* vp = GetFirstVideoPost(); vp; vp = vp->GetNext()) {
    // Appending keeps the original order; a video post that yields no clone is left out.
    if (auto* copy = static_cast<PluginVideoPost*>(vp->GetClone(flags, nullptr))) rd->videoPosts_.append(copy);
  }
  return rd;
}
