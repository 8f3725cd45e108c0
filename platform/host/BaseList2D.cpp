/*
 * Registers each node under a serial number for as long as it lives, and implements its settings,
 * layer link, shader list, cloning and host messages. Messages and parameter access go first to
 * the attached NodeData, if there is one; parameters it does not claim are read from or written to
 * the settings container. New nodes get that plug-in data through attachPluginData, clones through
 * copyBaseTo, which expects a destination that was just allocated.
 */
#include "platform/host/BaseList2D.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseShader.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/LayerObject.h"
#include "platform/host/NodeData.h"
#include "platform/host/NodeRegistry.h"

#include <utility>
#include <vector>

BaseList2D::BaseList2D(LONG type) : GeListNode(type), serial_(NodeRegistry::add(this)) {}

BaseList2D::~BaseList2D() { NodeRegistry::remove(serial_); }

void BaseList2D::HostSwapIdentity(BaseList2D* other) {
  if (!other || other == this) return;
  // After the swap the registry still maps both numbers to their former nodes, so both must be
  // rebound. With serials 7 (this) and 9 (other), this node ends up holding 9, and a link that
  // stored 9 now finds it.
  std::swap(serial_, other->serial_);
  NodeRegistry::rebind(serial_, this);
  NodeRegistry::rebind(other->serial_, other);
}

void BaseList2D::SetData(const BaseContainer& bc, Bool add) {
  if (!add) {
    // The container's id belongs to the node and not to the incoming settings, so it is kept
    // across the assignment.
    LONG id = data_.GetId();
    data_ = bc;
    data_.SetId(id);
    return;
  }
  for (LONG i = 0; i < bc.GetEntryCount(); ++i) data_.SetData(bc.GetIndexId(i), *bc.GetIndexData(i));
}

LayerObject* BaseList2D::GetLayerObject(const BaseDocument* doc) const {
  return dynamic_cast<LayerObject*>(layer_.GetLink(doc, ID_HOST_LAYER));
}

void BaseList2D::SetLayerObject(LayerObject* layer) { layer_.SetBaseList2D(layer); }

void BaseList2D::hostRestoreState(const BaseList2D& snapshot) {
  name_ = snapshot.name_;
  const LONG id = data_.GetId();
  data_ = snapshot.data_;
  data_.SetId(id);
  bits_ = snapshot.bits_;
  layer_ = snapshot.layer_;
}

BaseShader* BaseList2D::GetFirstShader() const { return static_cast<BaseShader*>(shaders_.first); }

void BaseList2D::InsertShader(BaseShader* shader, BaseShader* pred) {
  if (!shader) return;
  // A predecessor from another list cannot give a position here, so the shader goes first instead.
  if (pred && pred->HostList() != &shaders_) pred = nullptr;
  shaders_.insertAfter(shader, pred);
}

void BaseList2D::copyBaseTo(BaseList2D* dst, LONG flags) const {
  dst->name_ = name_;
  dst->data_ = data_;
  dst->bits_ = bits_;
  dst->layer_ = layer_;
  // The copy owns copies of the shaders, and its links to this node's shaders lead to those copies.
  std::vector<std::pair<const BaseList2D*, BaseList2D*>> copies;
  for (BaseShader* s = GetFirstShader(); s; s = s->GetNext()) {
    auto* copy = static_cast<BaseShader*>(s->GetClone(flags, nullptr));
    if (!copy) continue;
    dst->shaders_.append(copy);
    copies.emplace_back(s, copy);
  }
  // Only links to shaders cloned above are redirected; links to other nodes keep their target. The
  // lookup passes no document, so a link resolves even when this node lies in none.
  for (LONG i = 0; !copies.empty() && i < dst->data_.GetEntryCount(); ++i) {
    GeData* value = dst->data_.GetIndexData(i);
    if (value->GetType() != DA_BASELISTLINK) continue;
    const BaseList2D* target = value->GetLink(nullptr);
    for (const auto& [original, copy] : copies)
      if (original == target) value->SetBaseList2D(copy);
  }
  if (NodeData* src = GetNodeData()) {
    if (auto rec = HostState::get().findPlugin(GetType()); rec && rec->allocator) {
      NodeData* data = rec->allocator();
      if (data) {
        // The data is attached before CopyTo runs, so the plug-in already finds it on the
        // destination node. Init is not called for a clone.
        dst->HostAttachNodeData(data);
        src->CopyTo(data, const_cast<BaseList2D*>(this), dst, flags, nullptr);
      }
    }
  }
}

Bool BaseList2D::attachPluginData(LONG kind) {
  auto rec = HostState::get().findPlugin(GetType());
  // A type without a plug-in record is a host type and succeeds without data. A record of another
  // kind fails, and the Alloc functions then destroy the node.
  if (!rec) return TRUE;
  if (LONG(rec->kind) != kind || !rec->allocator) return FALSE;
  NodeData* data = rec->allocator();
  if (!data) return FALSE;
  HostAttachNodeData(data);
  return data->Init(this);
}

Bool BaseList2D::atomMessage(LONG type, void* data) {
  // The message that tells a node its data was changed in place moves its change counter.
  if (type == MSG_UPDATE) SetDirty(0);
  NodeData* nd = GetNodeData();
  return nd ? nd->Message(this, type, data) : TRUE;
}

Bool BaseList2D::atomGetParameter(const DescID& id, GeData& data, LONG flags) {
  if (NodeData* nd = GetNodeData()) {
    LONG handled = flags;
    // FALSE from the plug-in ends the read without trying the container. To answer itself, it
    // returns TRUE and sets DESCFLAGS_PARAM_GET in handled; without that flag the settings are
    // consulted.
    if (!nd->GetDParameter(this, id, data, handled)) return FALSE;
    if (handled & DESCFLAGS_PARAM_GET) return TRUE;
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
    if (handled & DESCFLAGS_PARAM_SET) return TRUE;
  }
  // Just the first level of the id selects the container entry, as in atomGetParameter.
  data_.SetData(id[0].id, data);
  return TRUE;
}
