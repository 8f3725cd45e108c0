// Marks a material as being worked on by this thread while it follows its references to other material nodes.
// The binding pass never closes a loop of references (bindMaterialReference), but a builder that sets nodes
// directly can; a material reached again through its own references is then refused instead of being followed
// without end.
#pragma once

#include "sdk/material/Material.h"

namespace Zorvan {

class CompositeRecursionGuard {
 public:
  // What the material is doing. A pass may legitimately ask a query of a material it is visiting (the binding
  // pass checks for loops that way); only the same operation reached again is a loop.
  enum Operation { VISIT, MAX_LAYER_INDEX, HAS_DISPLACEMENT, REFERENCES_NODE, DEPENDENCY_UIDS };

  // Throws ZorvanException "Material '<name>' references itself, directly or through other materials." when
  // the material is already doing the same operation further up this thread's call chain.
  CompositeRecursionGuard(const Material& material, Operation operation);
  ~CompositeRecursionGuard();
  CompositeRecursionGuard(const CompositeRecursionGuard&) = delete;
  CompositeRecursionGuard& operator=(const CompositeRecursionGuard&) = delete;
};

}  // namespace Zorvan
