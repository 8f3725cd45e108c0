// A host document: its object hierarchy, materials, render settings, file location and time.
#pragma once

#include "platform/host/BaseList2D.h"
#include "platform/host/BaseTime.h"

#include <cstdint>
#include <memory>
#include <vector>

class AtomArray;
class BaseDraw;
class GeListHead;
class BaseMaterial;
class BaseObject;
class BaseThread;
class LayerObject;
class RenderData;

// Undo entries: a changed element with its children, a changed element alone (both added before the change; the
// host takes the same copy of either), and a new element (added after its insertion).
constexpr LONG UNDO_CHANGE = 40;
constexpr LONG UNDO_CHANGE_SMALL = 42;
constexpr LONG UNDO_NEW = 44;

// Selection modes: a new selection, added to the selection, taken out of it.
constexpr LONG SELECTION_NEW = 0;
constexpr LONG SELECTION_ADD = 1;
constexpr LONG SELECTION_SUB = 2;

// Messages to nodes: a list changed (sent to the layer list after a layer was added), and the node changed
// (sent to the document after a command's changes).
constexpr LONG MSG_CHANGE = 5;
constexpr LONG MSG_UPDATE = 7;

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

  // The host's evaluation of the document at its current time, as before a render: with animation, the key
  // frames of every object; with caches, the generators' caches for rendering. Expressions are not modelled.
  // bt is the host's handle of the evaluating thread (null: the main thread).
  Bool ExecutePasses(BaseThread* bt, Bool animation, Bool expressions, Bool caches);

  // The layers of the document, in order, and the list that holds the top-level ones.
  LayerObject* GetFirstLayer() const;
  GeListHead* GetLayerObjectRoot() const { return layers_.get(); }
  // Inserts the layer after pred (pred null: first).
  void InsertLayer(LayerObject* layer, LayerObject* pred = nullptr);

  // Selection: the selected objects, each followed by its selected tags, depth first; the selected
  // materials in list order.
  void GetSelection(AtomArray* selection) const;
  void GetActiveMaterials(AtomArray* selection) const;
  // The first selected object or material, or null.
  BaseObject* GetActiveObject() const;
  BaseMaterial* GetActiveMaterial() const;
  // SELECTION_NEW clears the selection of objects and tags (materials) first.
  void SetActiveObject(BaseObject* op, LONG mode = SELECTION_NEW);
  void SetActiveMaterial(BaseMaterial* mat, LONG mode = SELECTION_NEW);

  // Undo: the entries added between StartUndo and EndUndo form one step (nested pairs join the outer
  // step); DoUndo takes back the last closed step, newest entry first: a new element is removed and freed,
  // a changed one gets back the state it had when its entry was added. FALSE outside a step, for a missing
  // element, or with nothing to undo.
  Bool StartUndo();
  Bool AddUndo(LONG type, BaseList2D* element);
  Bool EndUndo();
  Bool DoUndo();

  // The document was changed by a command (asks the user to save it).
  void SetChanged() { changed_ = TRUE; }
  Bool GetChanged() const { return changed_; }

  // Host side: the closed undo steps, oldest first, as entry type and element (null once freed).
  struct HostUndoEntry {
    LONG type;
    BaseList2D* element;
  };
  std::vector<std::vector<HostUndoEntry>> HostUndoSteps() const;
  // Host side: the ids of the messages sent to the document, in order.
  const std::vector<LONG>& HostMessages() const { return messages_; }

  // The view the user works in; every document has one.
  BaseDraw* GetActiveBaseDraw() const;
  // The view whose camera renders; in the stand-in, the one view of the document.
  BaseDraw* GetRenderBaseDraw() const { return GetActiveBaseDraw(); }

 protected:
  BaseDocument();
  ~BaseDocument() override;
  C4DAtom* cloneAtom(LONG flags) const override;
  Bool atomMessage(LONG type, void* data) override;

 private:
  ListAnchor objects_{this, false};
  ListAnchor materials_{this, false};
  ListAnchor renderData_{this, false};
  std::unique_ptr<GeListHead> layers_;
  ListAnchor views_{this, false};
  GeData activeRenderData_;
  Filename path_;
  Filename name_;
  BaseTime time_;
  LONG fps_ = 30;
  BaseTime minTime_;
  BaseTime maxTime_{90, 30};
  Bool changed_ = FALSE;
  std::vector<LONG> messages_;

  struct UndoRecord {
    LONG type;
    std::uint64_t serial;
    // For a change: a copy of the element as it was, owned by the document.
    BaseList2D* snapshot;
  };
  void freeUndoStep(std::vector<UndoRecord>& step);
  std::vector<std::vector<UndoRecord>> undoSteps_;
  std::vector<UndoRecord> openStep_;
  LONG undoDepth_ = 0;
};

// The document the user works on. The host always has one.
BaseDocument* GetActiveDocument();
