// A host object: a node of the document's object hierarchy with a placement, tags and, for generators,
// a cache of the objects it generates.
#pragma once

#include "platform/host/BaseList2D.h"
#include "platform/host/BaseTime.h"
#include "platform/host/Matrix.h"

#include <utility>
#include <vector>

class BaseTag;

// The base type that every object is an instance of.
constexpr LONG Obase = 5155;

// Render and editor modes of an object: shown, hidden, or as its parent.
constexpr LONG MODE_ON = 0;
constexpr LONG MODE_OFF = 1;
constexpr LONG MODE_UNDEF = 2;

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
  void SetMl(const Matrix& m) {
    ml_ = m;
    SetDirty(0);
  }
  Matrix GetMg() const;
  void SetMg(const Matrix& m);

  // The first object of the cache a generator made, and the generator whose cache holds this object.
  BaseObject* GetCache() const;
  BaseObject* GetCacheParent() const { return cacheParent_; }
  // Host side: replaces the generator's cache with the given objects (the object and its following
  // siblings), which the generator then owns.
  void HostSetCache(BaseObject* first);
  // The deformed copy of the object that deformers made, held like a cache (its cache parent is this).
  BaseObject* GetDeformCache() const;
  void HostSetDeformCache(BaseObject* deformed);

  // The array of the first variable tag of the type (Tpoint: points, Tpolygon: polygons) and its element
  // count; null and 0 without such a tag.
  void* GetTagData(LONG type);
  const void* GetTagData(LONG type) const;
  LONG GetTagDataCount(LONG type) const;

  // Centre and half size of the bounding box in the object's own coordinates: of a polygon object's
  // points, of what an object plug-in reports, of a primitive's geometry, or of the first cache object;
  // zero for anything else.
  Vector GetMp() const;
  Vector GetRad() const;

  // Visibility in renders and in the editor: MODE_ON, MODE_OFF or MODE_UNDEF (as the parent).
  LONG GetRenderMode() const { return renderMode_; }
  void SetRenderMode(LONG mode) { renderMode_ = mode; }
  LONG GetEditorMode() const { return editorMode_; }
  void SetEditorMode(LONG mode) { editorMode_ = mode; }
  // The object's enabled switch (a light that is switched off, a generator that is off).
  Bool GetEnabled() const { return enabled_; }
  void SetEnabled(Bool on) { enabled_ = on ? TRUE : FALSE; }

  // Host side: key frames of the local matrix, ascending in time; animating the object to a time sets
  // its local matrix from them (BaseDocument::AnimateObject).
  void HostSetKey(const BaseTime& time, const Matrix& ml);
  const std::vector<std::pair<BaseTime, Matrix>>& HostKeys() const { return keys_; }

 protected:
  explicit BaseObject(LONG type) : BaseList2D(type) {}
  ~BaseObject() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
  bool isOfBaseType(LONG type) const override { return type == Obase; }
  void hostRestoreState(const BaseList2D& snapshot) override;
  // An empty object of the same kind and type, which cloneAtom fills.
  virtual BaseObject* newSameKind() const;

 private:
  Matrix ml_;
  BaseObject* cacheParent_ = nullptr;
  ListAnchor tags_{this, false};
  ListAnchor cache_{this, false};
  ListAnchor deformCache_{this, false};
  LONG renderMode_ = MODE_UNDEF;
  LONG editorMode_ = MODE_UNDEF;
  Bool enabled_ = TRUE;
  std::vector<std::pair<BaseTime, Matrix>> keys_;
};

// An object of an object plug-in, as the host hands it to the plug-in's data; the host makes every node of a kind it has no class of
// its own for as one.
class PluginObject : public BaseObject {
 private:
  friend class BaseObject;
  explicit PluginObject(LONG type) : BaseObject(type) {}
};
