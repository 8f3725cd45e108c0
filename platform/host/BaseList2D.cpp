#include "platform/host/BaseList2D.h"

#include "platform/host/BaseShader.h"
#include "platform/host/HostState.h"
#include "platform/host/NodeData.h"
#include "platform/host/NodeRegistry.h"

#include <utility>

BaseList2D::BaseList2D(LONG type) : GeListNode(type), serial_(NodeRegistry::add(this)) {}

BaseList2D::~BaseList2D() { NodeRegistry::remove(serial_); }

void BaseList2D::HostSwapIdentity(BaseList2D* other) {
  if (!other || other == this) return;
  std::swap(serial_, other->serial_);
  NodeRegistry::rebind(serial_, this);
  NodeRegistry::rebind(other->serial_, other);
}

void BaseList2D::SetData(const BaseContainer& bc, Bool add) {
  if (!add) {
    LONG id = data_.GetId();
    data_ = bc;
    data_.SetId(id);
    return;
  }
  for (LONG i = 0; i < bc.GetEntryCount(); ++i) data_.SetData(bc.GetIndexId(i), *bc.GetIndexData(i));
}

BaseShader* BaseList2D::GetFirstShader() const { return static_cast<BaseShader*>(shaders_.first); }

void BaseList2D::InsertShader(BaseShader* shader, BaseShader* pred) {
  if (!shader) return;
  if (pred && pred->HostList() != &shaders_) pred = nullptr;
  shaders_.insertAfter(shader, pred);
}

void BaseList2D::copyBaseTo(BaseList2D* dst, LONG flags) const {
  dst->name_ = name_;
  dst->data_ = data_;
  dst->bits_ = bits_;
  for (BaseShader* s = GetFirstShader(); s; s = s->GetNext()) {
    auto* copy = static_cast<BaseShader*>(s->GetClone(flags));
    if (copy) dst->shaders_.append(copy);
  }
  if (NodeData* src = GetNodeData()) {
    if (auto rec = HostState::get().findPlugin(GetType()); rec && rec->allocator) {
      NodeData* data = rec->allocator();
      if (data) {
        dst->HostAttachNodeData(data);
        src->CopyTo(data, const_cast<BaseList2D*>(this), dst, flags);
      }
    }
  }
}

Bool BaseList2D::attachPluginData(LONG kind) {
  auto rec = HostState::get().findPlugin(GetType());
  if (!rec) return TRUE;
  if (LONG(rec->kind) != kind || !rec->allocator) return FALSE;
  NodeData* data = rec->allocator();
  if (!data) return FALSE;
  HostAttachNodeData(data);
  return data->Init(this);
}

Bool BaseList2D::atomMessage(LONG type, void* data) {
  NodeData* nd = GetNodeData();
  return nd ? nd->Message(this, type, data) : TRUE;
}

Bool BaseList2D::atomGetParameter(const DescID& id, GeData& data, LONG flags) {
  if (NodeData* nd = GetNodeData()) {
    LONG handled = flags;
    if (!nd->GetDParameter(this, id, data, handled)) return FALSE;
    if (handled & PARAMFLAG_HANDLED) return TRUE;
  }
  const GeData* d = data_.GetDataPointer(id[0].id);
  if (!d) {
    data.Free();
    return FALSE;
  }
  data = *d;
  return TRUE;
}

Bool BaseList2D::atomSetParameter(const DescID& id, const GeData& data, LONG flags) {
  if (NodeData* nd = GetNodeData()) {
    LONG handled = flags;
    if (!nd->SetDParameter(this, id, data, handled)) return FALSE;
    if (handled & PARAMFLAG_HANDLED) return TRUE;
  }
  data_.SetData(id[0].id, data);
  return TRUE;
}
