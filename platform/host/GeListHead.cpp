/*
 * Guards insertions into a document's node list and logs message types.
 */
#include "platform/host/GeListHead.h"

#include "platform/host/HostIds.h"

GeListHead::GeListHead(BaseDocument* doc) : GeListNode(ID_HOST_LISTHEAD), doc_(doc) {}

void GeListHead::HostInsertAfter(GeListNode* node, GeListNode* pred) {
  // Linking after a pred from another list would tangle both.
  if (pred && pred->HostList() != &nodes_) pred = nullptr;
  nodes_.insertAfter(node, pred);
}

Bool GeListHead::atomMessage(LONG type, void* /*data*/) {
  messages_.push_back(type);
  return TRUE;
}
