// A host object: a node of the document's object hierarchy with a placement, tags and, for generators,
// a cache of the objects it generates.
#pragma once

#include "platform/host/BaseList2D.h"
#include "platform/host/Matrix.h"

class BaseTag;

class BaseObject : public BaseList2D {
 public:
  // A new object of a host type or of a registered object plug-in (null when that plug-in's Init fails
  // or the id belongs to another kind of plug-in).
  static BaseObject* Alloc(LONG type);
  static void Free(BaseObject*& op);

  BaseObject* GetNext() const { return static_cast<BaseObject*>(GeListNode::GetNext()); }
  BaseObject* GetPred() const { return static_cast<BaseObject*>(GeListNode::GetPred()); }
  BaseObject* GetUp() const { return static_cast<BaseObject*>(GeListNode::GetUp()); }
  BaseObject* GetDown() const { return static_cast<BaseObject*>(GeListNode::GetDown()); }
  BaseObject* GetDownLast() const { return static_cast<BaseObject*>(GeListNode::GetDownLast()); }

  BaseTag* GetFirstTag() const;
  // The nr-th tag (from 0) of the given type, or null.
  BaseTag* GetTag(LONG type, LONG nr = 0) const;
  // Inserts the tag after pred (pred null: first).
  void InsertTag(BaseTag* tag, BaseTag* pred = nullptr);
  // Allocates a tag of the type and inserts it after pred (pred null: first).
  BaseTag* MakeTag(LONG type, BaseTag* pred = nullptr);

  // Placement relative to the parent (local) and in the world (global).
  Matrix GetMl() const { return ml_; }
  void SetMl(const Matrix& m) { ml_ = m; }
  Matrix GetMg() const;
  void SetMg(const Matrix& m);

  // The first object of the cache a generator made, and the generator whose cache holds this object.
  BaseObject* GetCache() const;
  BaseObject* GetCacheParent() const { return cacheParent_; }
  // Host side: replaces the generator's cache with the given objects (the object and its following
  // siblings), which the generator then owns.
  void HostSetCache(BaseObject* first);

 protected:
  explicit BaseObject(LONG type) : BaseList2D(type) {}
  ~BaseObject() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;

 private:
  Matrix ml_;
  BaseObject* cacheParent_ = nullptr;
  ListAnchor tags_{this, false};
  ListAnchor cache_{this, false};
};
