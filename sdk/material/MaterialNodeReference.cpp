/*
 * Turns a stored uid into a held scene node and answers queries through that node. bind searches
 * from the owner's root, checks the type and only then keeps the node, so a throw leaves the
 * reference unbound. Until it is bound, references gives false and no dependency uids are
 * appended.
 */
#include "sdk/material/MaterialNodeReference.h"

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

void MaterialNodeReference::bind(SceneNode* owner, int32_t expectedType, const char* notFoundText,
                                 const char* wrongTypeText) {
  if (node) return;
  SceneNodeRoot* root = owner ? owner->findRoot() : nullptr;
  SceneNode* found = root ? root->findNodeByUID(uid) : nullptr;
  // A null owner, an owner without a root and an unknown uid all end here with the same message.
  if (!found) throw ZorvanException(String(notFoundText) + toString(uid));
  if (found->getType() != expectedType) throw ZorvanException(String(wrongTypeText));
  node = Reference<SceneNode>(found);
}

void MaterialNodeReference::offsetStoredUID(uint32_t offset) { uid = offsetUID(uid, offset); }

bool MaterialNodeReference::references(const SceneNode* other) const {
  if (!node) return false;
  // Identity is tested first, so the subtree is searched only when the bound node is not the one
  // asked for.
  return node.get() == other || node->subtreeReferencesNode(other);
}

void MaterialNodeReference::appendNodeDependencyUIDs(Vector<uint32_t>& uids) const {
  if (!node) return;
  const Vector<uint32_t> nodeUIDs = node->getDependencyUIDs();
  for (const uint32_t nodeUID : nodeUIDs) uids.push_back(nodeUID);
}

}  // namespace Zorvan
