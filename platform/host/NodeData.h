// Base of the plug-in's data behind a host node (tags, objects, shaders, materials, video posts). The
// host allocates it through the registered allocation function, calls Init once for a new node, and
// asks it for the node's description, parameters and messages.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/DescID.h"
#include "platform/host/GeData.h"

class Description;
class GeListNode;
class AliasTrans;

// Set by GetDDescription when it has loaded the node's description itself.
constexpr LONG DESCFLAGS_DESC_LOADED = 2;
// Set by GetDParameter / SetDParameter when they have handled the parameter themselves.
constexpr LONG DESCFLAGS_PARAM_GET = 2;
constexpr LONG DESCFLAGS_PARAM_SET = 2;

class NodeData {
 public:
  virtual ~NodeData() = default;

  // The node this data belongs to; null while the data is attached to none.
  GeListNode* Get() const { return node_; }
  // Host side: set when the data is attached to its node.
  void HostSetNode(GeListNode* node) { node_ = node; }

  virtual Bool Init(GeListNode* /*node*/) { return TRUE; }
  virtual void Free(GeListNode* /*node*/) {}
  virtual Bool Message(GeListNode* /*node*/, LONG /*type*/, void* /*data*/) { return TRUE; }
  // Copies the plug-in's own fields into the data of a copied node (settings are copied by the host).
  virtual Bool CopyTo(NodeData* /*dest*/, GeListNode* /*source*/, GeListNode* /*destNode*/, LONG /*flags*/,
                      AliasTrans* /*trn*/) {
    return TRUE;
  }
  virtual Bool GetDDescription(GeListNode* /*node*/, Description* /*description*/, LONG& /*flags*/) { return TRUE; }
  virtual Bool GetDParameter(GeListNode* /*node*/, const DescID& /*id*/, GeData& /*data*/, LONG& /*flags*/) {
    return TRUE;
  }
  virtual Bool SetDParameter(GeListNode* /*node*/, const DescID& /*id*/, const GeData& /*data*/, LONG& /*flags*/) {
    return TRUE;
  }
  // Whether the parameter can be edited right now.
  virtual Bool GetDEnabling(GeListNode* /*node*/, const DescID& /*id*/, const GeData& /*data*/, LONG /*flags*/,
                            const BaseContainer* /*itemDescription*/) {
    return TRUE;
  }

 private:
  GeListNode* node_ = nullptr;
};

// The registered allocation function of a node plug-in.
using DataAllocator = NodeData* (*)();
