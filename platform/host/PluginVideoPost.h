// A host video post: a step of the render pipeline, held by render settings.
#pragma once

#include "platform/host/BaseList2D.h"

class PluginVideoPost : public BaseList2D {
 public:
  // A new video post of a registered video-post plug-in (or a host type).
  static PluginVideoPost* Alloc(LONG type);
  static void Free(PluginVideoPost*& vp);

  PluginVideoPost* GetNext() const { return static_cast<PluginVideoPost*>(GeListNode::GetNext()); }
  PluginVideoPost* GetPred() const { return static_cast<PluginVideoPost*>(GeListNode::GetPred()); }

 protected:
  explicit PluginVideoPost(LONG type) : BaseList2D(type) {}
  ~PluginVideoPost() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
};
