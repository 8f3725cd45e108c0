// A host tag: a node in an object's tag list.
#pragma once

#include "platform/host/BaseList2D.h"

class BaseObject;

class BaseTag : public BaseList2D {
 public:
  // A new tag of a host type or of a registered tag plug-in (null when that plug-in's Init fails or the
  // id belongs to another kind of plug-in).
  static BaseTag* Alloc(LONG type);
  static void Free(BaseTag*& tag);

  BaseTag* GetNext() const { return static_cast<BaseTag*>(GeListNode::GetNext()); }
  BaseTag* GetPred() const { return static_cast<BaseTag*>(GeListNode::GetPred()); }
  // The object that carries the tag, or null.
  BaseObject* GetObject() const;

 protected:
  explicit BaseTag(LONG type) : BaseList2D(type) {}
  ~BaseTag() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
};

// A tag of a tag plug-in, as the host hands it to the plug-in's data; the host makes every node of a kind it has no class of
// its own for as one.
class PluginTag : public BaseTag {
 private:
  friend class BaseTag;
  explicit PluginTag(LONG type) : BaseTag(type) {}
};
