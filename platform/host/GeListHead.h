// A list of nodes that belongs to a document without lying in its object hierarchy: the document's layers.
#pragma once

#include "platform/host/GeListNode.h"

#include <vector>

class GeListHead : public GeListNode {
 public:
  // Host side: the document makes its list heads and owns them.
  explicit GeListHead(BaseDocument* doc);
  ~GeListHead() override = default;

  GeListNode* GetFirst() const { return nodes_.first; }
  GeListNode* GetLast() const { return nodes_.last; }
  void InsertFirst(GeListNode* node) { nodes_.insertAfter(node, nullptr); }
  void InsertLast(GeListNode* node) { nodes_.append(node); }
  // Host side: inserts after pred when pred lies in this list, else first.
  void HostInsertAfter(GeListNode* node, GeListNode* pred);

  BaseDocument* GetDocument() const override { return doc_; }

  // Host side: the ids of the messages sent to the list, in order.
  const std::vector<LONG>& HostMessages() const { return messages_; }

 protected:
  C4DAtom* cloneAtom(LONG /*flags*/) const override { return nullptr; }
  Bool atomMessage(LONG type, void* data) override;
  Bool atomGetParameter(const DescID& /*id*/, GeData& /*data*/, LONG /*flags*/) override { return FALSE; }
  Bool atomSetParameter(const DescID& /*id*/, const GeData& /*data*/, LONG /*flags*/) override { return FALSE; }

 private:
  BaseDocument* doc_;
  ListAnchor nodes_{this, false};
  std::vector<LONG> messages_;
};
