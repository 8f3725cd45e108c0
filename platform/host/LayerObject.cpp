/*
 * Makes, frees and clones layers; a clone gets its base data through copyBaseTo and then the
 * render switch, which this class adds.
 */
#include "platform/host/LayerObject.h"

#include "platform/host/HostIds.h"

LayerObject::LayerObject() : BaseList2D(ID_HOST_LAYER) {}

LayerObject* LayerObject::Alloc() { return new LayerObject(); }

void LayerObject::Free(LayerObject*& layer) {
  GeListNode::Destroy(layer);
  layer = nullptr;
}

C4DAtom* LayerObject::cloneAtom(LONG flags) const {
  auto* layer = new LayerObject();
  copyBaseTo(layer, flags);
  layer->render_ = render_;
  return layer;
}
