// The host's polygon selection tag: a named set of polygon indices of the object that carries it.
#pragma once

#include "platform/host/BaseTag.h"

class BaseSelect;

class SelectionTag : public BaseTag {
 public:
  // A new tag of a selection type (Tpolygonselection); null for any other type.
  static SelectionTag* Alloc(LONG type);

  // The tag's own selection, changeable in place; never null.
  BaseSelect* GetBaseSelect() const { return selection_; }

 protected:
  explicit SelectionTag(LONG type);
  ~SelectionTag() override;
  C4DAtom* cloneAtom(LONG flags) const override;

 private:
  BaseSelect* selection_;
};
