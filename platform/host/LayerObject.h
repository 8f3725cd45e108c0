// A layer of the host document: objects assigned to it are rendered only while its render switch is on.
#pragma once

#include "platform/host/BaseList2D.h"

class LayerObject : public BaseList2D {
 public:
  static LayerObject* Alloc();
  static void Free(LayerObject*& layer);

  LayerObject* GetNext() const { return static_cast<LayerObject*>(GeListNode::GetNext()); }

  Bool GetRender() const { return render_; }
  void SetRender(Bool on) { render_ = on ? TRUE : FALSE; }

 protected:
  LayerObject();
  ~LayerObject() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;

 private:
  Bool render_ = TRUE;
};
