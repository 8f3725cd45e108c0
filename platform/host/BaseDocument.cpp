#include "platform/host/BaseDocument.h"

#include "platform/host/BaseDraw.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/LayerObject.h"
#include "platform/host/RenderData.h"

BaseDocument::BaseDocument() : BaseList2D(ID_HOST_DOCUMENT) { views_.append(BaseDraw::Alloc()); }

BaseDocument* BaseDocument::Alloc() { return new BaseDocument(); }

void BaseDocument::Free(BaseDocument*& doc) {
  GeListNode::Destroy(doc);
  doc = nullptr;
}

BaseObject* BaseDocument::GetFirstObject() const { return static_cast<BaseObject*>(objects_.first); }

void BaseDocument::InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred) {
  if (!op) return;
  if (parent) {
    if (pred && pred->GetUp() == parent)
      op->InsertAfter(pred);
    else
      op->InsertUnder(parent);
    return;
  }
  if (pred && pred->HostList() != &objects_) pred = nullptr;
  objects_.insertAfter(op, pred);
}

BaseMaterial* BaseDocument::GetFirstMaterial() const { return static_cast<BaseMaterial*>(materials_.first); }

void BaseDocument::InsertMaterial(BaseMaterial* mat, BaseMaterial* pred) {
  if (!mat) return;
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
  if (auto* rd = dynamic_cast<RenderData*>(activeRenderData_.GetLink(this))) return rd;
  return GetFirstRenderData();
}

void BaseDocument::SetActiveRenderData(RenderData* rd) { activeRenderData_.SetBaseList2D(rd); }

LayerObject* BaseDocument::GetFirstLayer() const { return static_cast<LayerObject*>(layers_.first); }

void BaseDocument::InsertLayer(LayerObject* layer, LayerObject* pred) {
  if (!layer) return;
  if (pred && pred->HostList() != &layers_) pred = nullptr;
  layers_.insertAfter(layer, pred);
}

BaseDraw* BaseDocument::GetActiveBaseDraw() const { return static_cast<BaseDraw*>(views_.first); }

C4DAtom* BaseDocument::cloneAtom(LONG flags) const {
  auto* doc = new BaseDocument();
  copyBaseTo(doc, flags);
  for (BaseObject* op = GetFirstObject(); op; op = op->GetNext())
    if (auto* copy = static_cast<BaseObject*>(op->GetClone(flags))) doc->objects_.append(copy);
  for (BaseMaterial* mat = GetFirstMaterial(); mat; mat = mat->GetNext())
    if (auto* copy = static_cast<BaseMaterial*>(mat->GetClone(flags))) doc->materials_.append(copy);
  for (RenderData* rd = GetFirstRenderData(); rd; rd = rd->GetNext())
    if (auto* copy = static_cast<RenderData*>(rd->GetClone(flags))) doc->renderData_.append(copy);
  doc->path_ = path_;
  doc->name_ = name_;
  doc->time_ = time_;
  doc->fps_ = fps_;
  doc->minTime_ = minTime_;
  doc->maxTime_ = maxTime_;
  return doc;
}

BaseDocument* GetActiveDocument() { return HostState::get().activeDocument(); }
