/*
 * Keeps doubly linked sibling lists whose anchors own their nodes. The insert methods all end in
 * ListAnchor::insertAfter, which unlinks the node from its old list through Remove before linking
 * it. GetUp and GetDocument climb from a node through its list's owner, and Destroy unlinks a node
 * before freeing it.
 */
#include "platform/host/GeListNode.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/NodeData.h"

void ListAnchor::insertAfter(GeListNode* node, GeListNode* pred) {
  if (!node) return;
  node->Remove();
  node->list_ = this;
  node->pred_ = pred;
  node->next_ = pred ? pred->next_ : first;
  if (node->next_)
    node->next_->pred_ = node;
  else
    last = node;
  if (pred)
    pred->next_ = node;
  else
    first = node;
}

void ListAnchor::destroyAll() {
  while (first) GeListNode::Destroy(first);
}

GeListNode::~GeListNode() { Remove(); }

// Null in a branch list, though GetDocument still climbs through its owner.
GeListNode* GeListNode::GetUp() const { return list_ && list_->hierarchy ? list_->owner : nullptr; }

void GeListNode::InsertBefore(GeListNode* other) {
  if (!other || other == this || !other->list_) return;
  other->list_->insertAfter(this, other->pred_);
}

void GeListNode::InsertAfter(GeListNode* other) {
  if (!other || other == this || !other->list_) return;
  other->list_->insertAfter(this, other);
}

void GeListNode::InsertUnder(GeListNode* parent) {
  if (!parent || parent == this) return;
  parent->children_.insertAfter(this, nullptr);
}

void GeListNode::InsertUnderLast(GeListNode* parent) {
  if (!parent || parent == this) return;
  parent->children_.append(this);
}

void GeListNode::Remove() {
  if (!list_) return;
  if (pred_)
    pred_->next_ = next_;
  else
    list_->first = next_;
  if (next_)
    next_->pred_ = pred_;
  else
    list_->last = pred_;
  list_ = nullptr;
  next_ = pred_ = nullptr;
}

BaseDocument* GeListNode::GetDocument() const {
  const GeListNode* top = this;
  for (const ListAnchor* l = list_; l && l->owner; l = l->owner->list_) {
    if (auto* doc = dynamic_cast<BaseDocument*>(l->owner)) return doc;
    top = l->owner;
  }
  // A list head knows the document it belongs to without lying in one of its lists.
  return top != this ? top->GetDocument() : nullptr;
}

void GeListNode::HostAttachNodeData(NodeData* data) {
  nodeData_ = data;
  if (data) data->HostSetNode(this);
}

void GeListNode::releaseNodeData() {
  if (!nodeData_) return;
  NodeData* data = nodeData_;
  // Free runs while nodeData_ is still set, so the plug-in can reach its data through the node.
  data->Free(this);
  nodeData_ = nullptr;
  delete data;
}

void GeListNode::Destroy(GeListNode* node) {
  if (!node) return;
  node->Remove();
  node->releaseNodeData();
  // Deleting the node also destroys its children, through the destructor of children_.
  delete node;
}
