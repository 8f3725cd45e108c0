/*
 * Holds a scene as separate lists of objects, materials, render settings, layers and views, and
 * works on them by walking those lists. Selection is not stored here: it is the BIT_ACTIVE flag on
 * each node, gathered or cleared by a walk. Undo entries collect in an open step between StartUndo
 * and the matching EndUndo, move to the closed steps, and are taken back by DoUndo. Entries name
 * their element by serial number and own a snapshot of a changed one, which the document must
 * free.
 */
#include "platform/host/BaseDocument.h"

#include "platform/host/AtomArray.h"
#include "platform/host/BaseDraw.h"
#include "platform/host/BaseTag.h"
#include "platform/host/GeListHead.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/CacheBuilder.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/LayerObject.h"
#include "platform/host/NodeRegistry.h"
#include "platform/host/RenderData.h"

// The view is made here so that GetActiveBaseDraw has one to return from the start.
BaseDocument::BaseDocument() : BaseList2D(ID_HOST_DOCUMENT), layers_(std::make_unique<GeListHead>(this)) {
  views_.append(BaseDraw::Alloc());
}

BaseDocument::~BaseDocument() {
  // Snapshots are raw pointers, so both the closed steps and a step still open are freed by hand.
  for (auto& step : undoSteps_) freeUndoStep(step);
  freeUndoStep(openStep_);
}

BaseDocument* BaseDocument::Alloc() { return new BaseDocument(); }

void BaseDocument::Free(BaseDocument*& doc) {
  GeListNode::Destroy(doc);
  doc = nullptr;
}

BaseObject* BaseDocument::GetFirstObject() const { return static_cast<BaseObject*>(objects_.first); }

void BaseDocument::InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred) {
  if (!op) return;
  if (parent) {
    // A pred counts here only as a direct child of parent; otherwise the object is placed by
    // InsertUnder and pred is ignored.
    if (pred && pred->GetUp() == parent)
      op->InsertAfter(pred);
    else
      op->InsertUnder(parent);
    return;
  }
  // Without a parent the object goes right after its predecessor, wherever that lies in the document.
  if (pred && pred->HostList() && pred->GetDocument() == this) {
    op->InsertAfter(pred);
    return;
  }
  // This also serves a pred that is in no list or belongs to another document: the object becomes
  // the first at the top level.
  objects_.insertAfter(op, nullptr);
}

BaseMaterial* BaseDocument::GetFirstMaterial() const { return static_cast<BaseMaterial*>(materials_.first); }

void BaseDocument::InsertMaterial(BaseMaterial* mat, BaseMaterial* pred) {
  if (!mat) return;
  // A pred from another list is treated as none, so the material goes first instead of being
  // linked behind a foreign node.
  if (pred && pred->HostList() != &materials_) pred = nullptr;
  materials_.insertAfter(mat, pred);
}

RenderData* BaseDocument::GetFirstRenderData() const { return static_cast<RenderData*>(renderData_.first); }

void BaseDocument::InsertRenderData(RenderData* rd, RenderData* pred) {
  if (!rd) return;
  if (pred && pred->HostList() != &renderData_) pred = nullptr;
  renderData_.insertAfter(rd, pred);
}

RenderData* BaseDocument::GetActiveRenderData() const {
  // The link may be unset or no longer resolve in this document; the cast then gives null and the
  // first settings are used.
  if (auto* rd = dynamic_cast<RenderData*>(activeRenderData_.GetLink(this))) return rd;
  return GetFirstRenderData();
}

void BaseDocument::SetActiveRenderData(RenderData* rd) { activeRenderData_.SetBaseList2D(rd); }

LayerObject* BaseDocument::GetFirstLayer() const { return static_cast<LayerObject*>(layers_->GetFirst()); }

void BaseDocument::InsertLayer(LayerObject* layer, LayerObject* pred) {
  if (layer) layers_->HostInsertAfter(layer, pred);
}

namespace {

// Siblings are handled by the loop and children by recursion, so the depth of calls follows the
// hierarchy, not the number of objects. Tags and children of an unselected object are visited too.
// With A, its tag T, its child B and A's sibling C selected, the order is A, T, B, C.
void gatherSelection(BaseObject* op, AtomArray* selection) {
  for (; op; op = op->GetNext()) {
    if (op->GetBit(BIT_ACTIVE)) selection->Append(op);
    for (BaseTag* tag = op->GetFirstTag(); tag; tag = tag->GetNext())
      if (tag->GetBit(BIT_ACTIVE)) selection->Append(tag);
    gatherSelection(op->GetDown(), selection);
  }
}

void clearObjectSelection(BaseObject* op) {
  for (; op; op = op->GetNext()) {
    op->DelBit(BIT_ACTIVE);
    for (BaseTag* tag = op->GetFirstTag(); tag; tag = tag->GetNext()) tag->DelBit(BIT_ACTIVE);
    clearObjectSelection(op->GetDown());
  }
}

// SELECTION_NEW and SELECTION_ADD both just set the bit; clearing the old selection first is up to
// the caller.
void select(BaseList2D* node, LONG mode) {
  if (mode == SELECTION_SUB)
    node->DelBit(BIT_ACTIVE);
  else
    node->SetBit(BIT_ACTIVE);
}

}  // namespace

void BaseDocument::GetSelection(AtomArray* selection) const {
  if (selection) gatherSelection(GetFirstObject(), selection);
}

void BaseDocument::GetActiveMaterials(AtomArray* selection) const {
  if (!selection) return;
  for (BaseMaterial* mat = GetFirstMaterial(); mat; mat = mat->GetNext())
    if (mat->GetBit(BIT_ACTIVE)) selection->Append(mat);
}

BaseObject* BaseDocument::GetActiveObject() const {
  AtomArray selection;
  GetSelection(&selection);
  // A selected tag can come first in the list when its own object is not selected, so tags must be
  // filtered out before index 0 is cast to an object.
  selection.FilterObject(NOTOK, Obase);
  return static_cast<BaseObject*>(selection.GetIndex(0));
}

BaseMaterial* BaseDocument::GetActiveMaterial() const {
  for (BaseMaterial* mat = GetFirstMaterial(); mat; mat = mat->GetNext())
    if (mat->GetBit(BIT_ACTIVE)) return mat;
  return nullptr;
}

void BaseDocument::SetActiveObject(BaseObject* op, LONG mode) {
  // With a null op this clears the selection of objects and tags and selects nothing.
  if (mode == SELECTION_NEW) clearObjectSelection(GetFirstObject());
  if (op) select(op, mode);
}

void BaseDocument::SetActiveMaterial(BaseMaterial* mat, LONG mode) {
  if (mode == SELECTION_NEW)
    for (BaseMaterial* m = GetFirstMaterial(); m; m = m->GetNext()) m->DelBit(BIT_ACTIVE);
  if (mat) select(mat, mode);
}

Bool BaseDocument::StartUndo() {
  // The depth lets nested pairs share a step: Start, Start, End, End counts 1, 2, 1, 0, and the
  // step closes at the 0.
  ++undoDepth_;
  return TRUE;
}

Bool BaseDocument::AddUndo(LONG type, BaseList2D* element) {
  const bool change = type == UNDO_CHANGE || type == UNDO_CHANGE_SMALL;
  if (undoDepth_ == 0 || !element || (!change && type != UNDO_NEW)) return FALSE;
  BaseList2D* snapshot = nullptr;
  if (change) {
    // The copy is taken at this moment, so a change made before the call would become part of the
    // restored state.
    snapshot = static_cast<BaseList2D*>(element->GetClone(0, nullptr));
    if (!snapshot) return FALSE;
  }
  // The serial is stored instead of the pointer because the element may be freed before the step
  // is undone. For UNDO_NEW the snapshot stays null.
  openStep_.push_back({type, element->HostSerial(), snapshot});
  return TRUE;
}

Bool BaseDocument::EndUndo() {
  if (undoDepth_ == 0) return FALSE;
  // A step without entries is dropped, so that a later DoUndo does not spend itself on nothing.
  if (--undoDepth_ == 0 && !openStep_.empty()) {
    undoSteps_.push_back(std::move(openStep_));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // step uses it.
    openStep_.clear();
  }
  return TRUE;
}

Bool BaseDocument::DoUndo() {
  // Nothing is undone while a step is open, since its entries are newer than the last closed step.
  if (undoDepth_ != 0 || undoSteps_.empty()) return FALSE;
  std::vector<UndoRecord> step = std::move(undoSteps_.back());
  undoSteps_.pop_back();
  // Newest first matters when entries build on each other: for an element added and then changed,
  // the change is restored before the element is destroyed.
  for (auto it = step.rbegin(); it != step.rend(); ++it) {
    // The element is looked up by its serial number: one freed since its entry was added is skipped.
    BaseList2D* element = NodeRegistry::find(it->serial);
    if (!element) continue;
    if (it->type == UNDO_NEW)
      GeListNode::Destroy(element);
    else
      element->hostRestoreState(*it->snapshot);
  }
  // The snapshots are freed after the loop has read them, including those of skipped elements.
  freeUndoStep(step);
  return TRUE;
}

void BaseDocument::freeUndoStep(std::vector<UndoRecord>& step) {
  for (UndoRecord& r : step) GeListNode::Destroy(r.snapshot);
  step.clear();
}

std::vector<std::vector<BaseDocument::HostUndoEntry>> BaseDocument::HostUndoSteps() const {
  std::vector<std::vector<HostUndoEntry>> steps;
  for (const auto& step : undoSteps_) {
    std::vector<HostUndoEntry> entries;
    // Serials are resolved at the time of the call, so the pointers hold only as long as the
    // elements live.
    for (const UndoRecord& r : step) entries.push_back({r.type, NodeRegistry::find(r.serial)});
    steps.push_back(std::move(entries));
  }
  return steps;
}

Bool BaseDocument::atomMessage(LONG type, void* /*data*/) {
  // Messages are only logged by type for HostMessages; their data is ignored.
  messages_.push_back(type);
  return TRUE;
}

BaseDraw* BaseDocument::GetActiveBaseDraw() const { return static_cast<BaseDraw*>(views_.first); }

// Walks the top-level nodes of each list and appends their clones, which keeps the order; a node
// whose clone fails is left out. The undo steps and message log are not copied, and the view is
// the new one from the constructor.
C4DAtom* BaseDocument::cloneAtom(LONG flags) const {
  auto* doc = new BaseDocument();
  copyBaseTo(doc, flags);
  for (BaseObject* op = GetFirstObject(); op; op = op->GetNext())
    if (auto* copy = static_cast<BaseObject*>(op->GetClone(flags, nullptr))) doc->objects_.append(copy);
  for (BaseMaterial* mat = GetFirstMaterial(); mat; mat = mat->GetNext())
    if (auto* copy = static_cast<BaseMaterial*>(mat->GetClone(flags, nullptr))) doc->materials_.append(copy);
  for (RenderData* rd = GetFirstRenderData(); rd; rd = rd->GetNext())
    if (auto* copy = static_cast<RenderData*>(rd->GetClone(flags, nullptr))) doc->renderData_.append(copy);
  doc->path_ = path_;
  doc->name_ = name_;
  doc->time_ = time_;
  doc->fps_ = fps_;
  doc->minTime_ = minTime_;
  doc->maxTime_ = maxTime_;
  return doc;
}

BaseDocument* GetActiveDocument() { return HostState::get().activeDocument(); }

Bool BaseDocument::ExecutePasses(BaseThread* /*bt*/, Bool animation, Bool /*expressions*/, Bool caches) {
  if (animation)
    for (BaseObject* op = GetFirstObject(); op; op = op->GetNext()) AnimateObject(op, GetTime(), 0);
  if (caches) HostBuildCaches(this, HIERARCHY_RENDER);
  return TRUE;
}
