// A set of render settings of a document: its settings container and its video posts.
#pragma once

#include "platform/host/BaseList2D.h"

class PluginVideoPost;

class RenderData : public BaseList2D {
 public:
  static RenderData* Alloc();
  static void Free(RenderData*& rd);

  RenderData* GetNext() const { return static_cast<RenderData*>(GeListNode::GetNext()); }

  PluginVideoPost* GetFirstVideoPost() const;
  // Inserts the video post after pred (pred null: first).
  void InsertVideoPost(PluginVideoPost* vp, PluginVideoPost* pred = nullptr);

 protected:
  RenderData();
  ~RenderData() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;

 private:
  ListAnchor videoPosts_{this, false};
};
