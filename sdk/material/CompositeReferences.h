// What the composite kinds ask of the material nodes they reference: their layers, their displacement, and
// passing a visitor pass on to them.
#pragma once

#include <cstdint>

#include "sdk/material/MaterialNodeReference.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNode.h"

namespace Zorvan {

// The binding pass for a reference to a material node (MaterialNodeReference::bind with the kind's not-found
// text). A node that leads back to the owner would close a loop that no pass could follow to its end and that
// would keep its nodes alive for ever, so it is left unbound and ZorvanException "Material '<owner>' references
// itself, directly or through other materials." is thrown instead.
void bindMaterialReference(MaterialNodeReference& reference, SceneNode* owner, const char* notFoundText);

// The highest layer of the bound node; 0 while unbound.
uint32_t boundMaxLayerIndex(const SceneNode* node);
// Whether the bound node holds a material that displaces its surface; false while unbound.
bool boundHasDisplacement(const SceneNode* node);
// The node's own visitor pass, when bound.
void passOnTo(SceneNode* node, NodeVisitor& visitor);

inline uint32_t boundMaxLayerIndex(const MaterialNodeReference& reference) {
  return boundMaxLayerIndex(reference.node.get());
}
inline bool boundHasDisplacement(const MaterialNodeReference& reference) {
  return boundHasDisplacement(reference.node.get());
}

}  // namespace Zorvan
