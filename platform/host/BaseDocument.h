// A host document: its object hierarchy, materials, render settings, file location and time.
#pragma once

#include "platform/host/BaseList2D.h"
#include "platform/host/BaseTime.h"

class BaseDraw;
class BaseMaterial;
class BaseObject;
class LayerObject;
class RenderData;

class BaseDocument : public BaseList2D {
 public:
  static BaseDocument* Alloc();
  static void Free(BaseDocument*& doc);

  BaseDocument* GetDocument() const override { return const_cast<BaseDocument*>(this); }

  BaseObject* GetFirstObject() const;
  // Inserts the object under parent (or at the top level when parent is null), after pred (pred null:
  // first).
  void InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred);

  BaseMaterial* GetFirstMaterial() const;
  // Inserts the material after pred (pred null: first).
  void InsertMaterial(BaseMaterial* mat, BaseMaterial* pred = nullptr);

  RenderData* GetFirstRenderData() const;
  // Inserts render settings after pred (pred null: first).
  void InsertRenderData(RenderData* rd, RenderData* pred = nullptr);
  // The render settings in use: the ones made active, else the first; null when there are none.
  RenderData* GetActiveRenderData() const;
  void SetActiveRenderData(RenderData* rd);

  // The folder the document was loaded from or saved to, and its file name.
  Filename GetDocumentPath() const { return path_; }
  void SetDocumentPath(const Filename& path) { path_ = path; }
  Filename GetDocumentName() const { return name_; }
  void SetDocumentName(const Filename& name) { name_ = name; }

  BaseTime GetTime() const { return time_; }
  void SetTime(const BaseTime& t) { time_ = t; }
  LONG GetFps() const { return fps_; }
  void SetFps(LONG fps) { fps_ = fps; }
  BaseTime GetMinTime() const { return minTime_; }
  void SetMinTime(const BaseTime& t) { minTime_ = t; }
  BaseTime GetMaxTime() const { return maxTime_; }
  void SetMaxTime(const BaseTime& t) { maxTime_ = t; }

  // Sets the local matrices of the object and everything below it (children, caches) from their key
  // frames at the given time; objects without keys keep theirs. The flags are accepted and not used.
  void AnimateObject(BaseObject* op, const BaseTime& time, LONG flags);

  // The layers of the document, in order.
  LayerObject* GetFirstLayer() const;
  // Inserts the layer after pred (pred null: first).
  void InsertLayer(LayerObject* layer, LayerObject* pred = nullptr);

  // The view the user works in; every document has one.
  BaseDraw* GetActiveBaseDraw() const;

 protected:
  BaseDocument();
  ~BaseDocument() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;

 private:
  ListAnchor objects_{this, false};
  ListAnchor materials_{this, false};
  ListAnchor renderData_{this, false};
  ListAnchor layers_{this, false};
  ListAnchor views_{this, false};
  GeData activeRenderData_;
  Filename path_;
  Filename name_;
  BaseTime time_;
  LONG fps_ = 30;
  BaseTime minTime_;
  BaseTime maxTime_{90, 30};
};

// The document the user works on. The host always has one.
BaseDocument* GetActiveDocument();
