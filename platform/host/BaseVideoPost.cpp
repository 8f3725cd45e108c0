/*
 * Makes, frees and copies video posts; Alloc hands out a node only once its plug-in data is
 * attached, and destroys it otherwise.
 */
#include "platform/host/BaseVideoPost.h"

#include "platform/host/PluginRecord.h"

BaseVideoPost* BaseVideoPost::Alloc(LONG type) {
  auto* vp = new BaseVideoPost(type);
  if (!vp->attachPluginData(LONG(PluginKind::VideoPost))) {
    GeListNode::Destroy(vp);
    return nullptr;
  }
  return vp;
}

void BaseVideoPost::Free(BaseVideoPost*& vp) {
  GeListNode::Destroy(vp);
  vp = nullptr;
}

C4DAtom* BaseVideoPost::cloneAtom(LONG flags) const {
  auto* vp = new BaseVideoPost(GetType());
  copyBaseTo(vp, flags);
  return vp;
}
