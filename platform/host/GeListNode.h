// A host node that lies in a list: siblings, a parent and children (the object hierarchy), the document
// it belongs to, and the plug-in data behind a plug-in node. A node is owned by the list it lies in;
// one that lies in no list is owned by whoever removed or allocated it.
#pragma once

#include "platform/host/C4DAtom.h"

class BaseDocument;
class GeListNode;
class NodeData;

// One list of nodes held by an owner: its children, or a branch such as an object's tags. Internal to the
// host; the node classes expose it through typed accessors.
struct ListAnchor {
  GeListNode* owner = nullptr;
  // Children of the owner (GetUp gives the owner), as opposed to a branch that only belongs to it.
  bool hierarchy = false;
  GeListNode* first = nullptr;
  GeListNode* last = nullptr;

  ListAnchor(GeListNode* o, bool h) : owner(o), hierarchy(h) {}
  ListAnchor(const ListAnchor&) = delete;
  ListAnchor& operator=(const ListAnchor&) = delete;
  ~ListAnchor() { destroyAll(); }

  // Inserts node after pred (pred null: at the front).
  void insertAfter(GeListNode* node, GeListNode* pred);
  void append(GeListNode* node) { insertAfter(node, last); }
  void destroyAll();
};

class GeListNode : public C4DAtom {
 public:
  GeListNode* GetNext() const { return next_; }
  GeListNode* GetPred() const { return pred_; }
  GeListNode* GetUp() const;
  GeListNode* GetDown() const { return children_.first; }
  GeListNode* GetDownLast() const { return children_.last; }

  // Insert this node next to or under another; a node still in a list is taken out of it first.
  void InsertBefore(GeListNode* other);
  void InsertAfter(GeListNode* other);
  void InsertUnder(GeListNode* parent);
  void InsertUnderLast(GeListNode* parent);
  // Takes the node out of its list; the caller owns it afterwards.
  void Remove();

  // The document the node lies in, through its owners; null for a node outside any document.
  virtual BaseDocument* GetDocument() const;

  // The plug-in data of a plug-in node, for the caller to cast to its own class.
  NodeData* GetNodeData() const { return nodeData_; }

  // Host side: frees a node, its plug-in data first, then the node with everything it owns.
  static void Destroy(GeListNode* node);
  // Host side: the list holding the node, and the plug-in data attached to a new plug-in node.
  ListAnchor* HostList() const { return list_; }
  void HostAttachNodeData(NodeData* data);

 protected:
  explicit GeListNode(LONG type) : C4DAtom(type) {}
  ~GeListNode() override;

 private:
  friend struct ListAnchor;
  void releaseNodeData();

  ListAnchor* list_ = nullptr;
  GeListNode* next_ = nullptr;
  GeListNode* pred_ = nullptr;
  ListAnchor children_{this, true};
  NodeData* nodeData_ = nullptr;
};
