/*
 * Turns a primitive into a polygon object: geometry is generated from the primitive's type and
 * settings, the rest is taken over from it, and the new object goes into the command's result
 * array. Whether the primitive lies in a list decides if it is replaced or kept.
 */
#include "platform/host/Modeling.h"

#include "platform/host/AtomArray.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/Primitives.h"

namespace {

// Null when there are no tags; inserting behind the last one keeps moved tags in their order.
BaseTag* lastTag(const BaseObject* op) {
  BaseTag* last = op->GetFirstTag();
  while (last && last->GetNext()) last = last->GetNext();
  return last;
}

// The polygon object takes over everything of the primitive that is not its geometry.
void takeOver(BaseObject* poly, BaseObject* prim) {
  poly->SetName(prim->GetName());
  poly->SetMl(prim->GetMl());
  poly->SetAllBits(prim->GetAllBits());
  poly->SetRenderMode(prim->GetRenderMode());
  poly->SetEditorMode(prim->GetEditorMode());
  poly->SetEnabled(prim->GetEnabled());
  poly->SetLayerObject(prim->GetLayerObject(prim->GetDocument()));
  for (const auto& [time, ml] : prim->HostKeys()) poly->HostSetKey(time, ml);
  while (BaseTag* tag = prim->GetFirstTag()) poly->InsertTag(tag, lastTag(poly));
  while (BaseObject* child = prim->GetDown()) child->InsertUnderLast(poly);
}

Bool makeEditable(ModelingCommandData& cmd) {
  BaseObject* op = cmd.op;
  if (!op) return FALSE;
  if (op->GetType() == Opolygon) {
    cmd.result = AtomArray::Alloc();
    cmd.result->Append(op);
    return TRUE;
  }
  if (!IsHostPrimitive(op->GetType())) return FALSE;
  BaseObject* poly = GeneratePrimitive(cmd.doc, op->GetType(), op->GetData(), 1.0f);
  if (!poly) return FALSE;
  if (op->HostList()) {
    takeOver(poly, op);
    // The primitive marks the position, so the insertion comes before its removal, and the
    // identity swap must come before it is freed.
    poly->InsertBefore(op);
    op->Remove();
    poly->HostSwapIdentity(op);
    BaseObject::Free(op);
    // The primitive is gone, so the caller's pointer to it is cleared.
    cmd.op = nullptr;
  } else {
    // The caller keeps the primitive: copy what the polygon object takes instead of moving it.
    BaseObject* copy = static_cast<BaseObject*>(op->GetClone(0, nullptr));
    takeOver(poly, copy);
    BaseObject::Free(copy);
  }
  cmd.result = AtomArray::Alloc();
  cmd.result->Append(poly);
  return TRUE;
}

}  // namespace

ModelingCommandData::~ModelingCommandData() { AtomArray::Free(result); }

Bool SendModelingCommand(LONG command, ModelingCommandData& cmd) {
  // A reused command gives up its earlier array here, before a new one overwrites the pointer.
  AtomArray::Free(cmd.result);
  switch (command) {
    case MCOMMAND_MAKEEDITABLE:
      return makeEditable(cmd);
    default:
      return FALSE;
  }
}
