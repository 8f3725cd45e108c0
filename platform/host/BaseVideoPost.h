// A host video post: a step of the render pipeline, held by render settings.
#pragma once

#include "platform/host/BaseList2D.h"

class BaseVideoPost : public BaseList2D {
 public:
  // A new video post of a registered video-post plug-in (or a host type).
  static BaseVideoPost* Alloc(LONG type);
  static void Free(BaseVideoPost*& vp);

  BaseVideoPost* GetNext() const { return static_cast<BaseVideoPost*>(GeListNode::GetNext()); }
  BaseVideoPost* GetPred() const { return static_cast<BaseVideoPost*>(GeListNode::GetPred()); }

 protected:
  explicit BaseVideoPost(LONG type) : BaseList2D(type) {}
  ~BaseVideoPost() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
};
