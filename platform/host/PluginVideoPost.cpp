/*
 * Makes, frees and clones video posts; a new one is handed out only once its plug-in data is
 * attached, otherwise it is destroyed and the caller gets null.
 */
#include "platform/host/PluginVideoPost.h"

#include "platform/host/PluginRecord.h"

PluginVideoPost* PluginVideoPost::Alloc(LONG type) {
  auto* vp = new PluginVideoPost(type);
  if (!vp->attachPluginData(LONG(PluginKind::VideoPost))) {
    GeListNode::Destroy(vp);
    return nullptr;
  }
  return vp;
}

void PluginVideoPost::Free(PluginVideoPost*& vp) {
  GeListNode::Destroy(vp);
  vp = nullptr;
}

C4DAtom* PluginVideoPost::cloneAtom(LONG flags) const {
  auto* vp = new PluginVideoPost(GetType());
  copyBaseTo(vp, flags);
  return vp;
}
