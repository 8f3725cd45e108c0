/*
 * Gives composite materials one way to bind a material node and to query it afterwards. An unbound
 * reference arrives as a null node, which the helpers accept.
 */
#include "sdk/material/CompositeReferences.h"

#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

void bindMaterialReference(MaterialNodeReference& reference, SceneNode* owner, const char* notFoundText) {
  if (reference.isBound()) return;
  reference.bind(owner, NODE_TYPE_MATERIAL, notFoundText, REFERENCED_NODE_NOT_MATERIAL);
  bool closesLoop = true;
  try {
    closesLoop = reference.node.get() == owner || reference.node->subtreeReferencesNode(owner);
  } catch (...) {
    // The loop check can itself throw, for example from a recursion guard. Left bound, the
    // reference would pass the early return next time and never be checked.
    reference.node.reset();
    throw;
  }
  if (closesLoop) {
    reference.node.reset();
    throw ZorvanException(String("Material '") + owner->getName() +
                          String("' references itself, directly or through other materials."));
  }
}

uint32_t boundMaxLayerIndex(const SceneNode* node) { return node ? node->getMaxLayerIndex() : 0; }

bool boundHasDisplacement(const SceneNode* node) {
  const Material* material = SceneNodeMaterial::getHeldMaterial(node);
  return material && material->hasDisplacement();
}

void passOnTo(SceneNode* node, NodeVisitor& visitor) {
  if (node) node->doVisit(visitor);
}

}  // namespace Zorvan
