/*
 * Packs a bitmap-button value into a container and back, and asks a node for the button's image.
 */
#include "platform/host/DescriptionMessages.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseList2D.h"

namespace {

constexpr LONG kNode = 1;
constexpr LONG kId = 2;
constexpr LONG kDirty = 3;

}  // namespace

GeData BitmapButtonData(const BitmapButtonStruct& value) {
  BaseContainer bc(DTYPE_BITMAPBUTTON_DATA);
  bc.SetVoid(kNode, value.node);
  // Only the first level's id is kept, without its type and creator; an empty id is stored as 0.
  bc.SetLong(kId, value.id[0].id);
  bc.SetLong(kDirty, value.dirty);
  return GeData(bc);
}

bool GetBitmapButtonData(const GeData& data, BitmapButtonStruct& value) {
  const BaseContainer* bc = data.GetContainer();
  // The container's id marks the kind of value; on a mismatch the caller's value stays unchanged.
  if (!bc || bc->GetId() != DTYPE_BITMAPBUTTON_DATA) return false;
  value.node = static_cast<BaseList2D*>(bc->GetVoid(kNode));
  value.id = DescID(bc->GetLong(kId));
  value.dirty = bc->GetLong(kDirty);
  return true;
}

BaseBitmap* HostRequestBitmap(BaseList2D* node, LONG elementId) {
  if (!node) return nullptr;
  DescriptionGetBitmap request;
  request.id = DescID(elementId);
  node->Message(MSG_DESCRIPTION_GETBITMAP, &request);
  // Stays null when the node does not fill it in.
  return request.bmp;
}
