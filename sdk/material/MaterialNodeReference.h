// A material's reference to another scene node (a composite's material node, a transmissive kind's medium node):
// the uid as read from the document or set by a builder, and the node once the binding pass has found it. Once
// bound, the node's own uid is the one that counts.
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

// The binding failure for a reference that should name a material node.
inline constexpr const char* REFERENCED_NODE_NOT_MATERIAL = "Referenced node did not have type SceneNodeMaterial";

struct MaterialNodeReference {
  uint32_t uid = SceneNode::NO_UID;
  Reference<SceneNode> node;

  bool isBound() const { return node.nonNull(); }
  // The bound node's uid; the stored uid while unbound.
  uint32_t getUID() const { return node ? node->getUID() : uid; }

  // The binding pass for one reference: an unbound reference looks its stored uid up in the root of the
  // owner's tree (the root itself or a top-level node) and keeps the node when its type is expectedType. The
  // uid is looked up even when it is "none". Throws ZorvanException with notFoundText followed by the uid when
  // nothing is found (an owner outside any scene finds nothing), or with wrongTypeText when the node found
  // has another type. A bound reference is left as it is.
  void bind(SceneNode* owner, int32_t expectedType, const char* notFoundText, const char* wrongTypeText);

  // The uid-offset pass: the stored uid moves by offset unless it is "none"; the bound node is left alone (the
  // tree walk offsets it).
  void offsetStoredUID(uint32_t offset);

  // Whether other is the bound node or is referenced from the bound node's subtree.
  bool references(const SceneNode* other) const;

  // Appends the bound node's own dependency uids (nothing while unbound).
  void appendNodeDependencyUIDs(Vector<uint32_t>& uids) const;
};

}  // namespace Zorvan
