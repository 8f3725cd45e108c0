/*
 * Carries the one medium node of a transmissive material through the visitor passes, the
 * dependency queries and writing. The offset pass moves the stored uid, and the bind pass turns
 * that uid into a node. Until binding has happened, the dependency list falls back on the stored
 * uid and the writer throws, so a scene has to be bound before it is written.
 */
#include "sdk/material/InternalMedium.h"

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

void bindInternalMedium(MaterialNodeReference& medium, SceneNode* owner, const char* kindName) {
  // Leaving before the root check lets a bound medium be visited again even when its owner is in
  // no scene.
  if (medium.isBound()) return;
  // bind would also fail without a root, but with the text for a uid that was not found; this
  // check names the material kind instead.
  if (!owner || !owner->findRoot())
    throw ZorvanException(String("Could not find root node in ") + String(kindName) + String("::doVisit()."));
  medium.bind(owner, NODE_TYPE_MEDIUM, "Failed to find medium for UID ", REFERENCED_NODE_NOT_MEDIUM);
}

void appendInternalMediumDependencyUIDs(const MaterialNodeReference& medium, Vector<uint32_t>& uids) {
  if (!medium.isBound()) return;
  medium.appendNodeDependencyUIDs(uids);
  // The medium's uid follows those it depends on: a node 9 that depends on 3 and 4 appends 3, 4,
  // 9.
  uids.push_back(medium.node->getUID());
}

void visitInternalMedium(MaterialNodeReference& medium, NodeVisitor& visitor, SceneNode* owner, const char* kindName) {
  if (visitor.kind == VISIT_OFFSET_UIDS)
    medium.offsetStoredUID(visitor.uidOffset);
  else if (visitor.kind == VISIT_BIND_UIDS)
    bindInternalMedium(medium, owner, kindName);
}

bool internalMediumIs(const MaterialNodeReference& medium, const SceneNode* node) {
  return medium.isBound() && medium.node.get() == node;
}

// The unbound list still has one entry, the stored uid, even when that is NO_UID.
Vector<uint32_t> internalMediumDependencyUIDs(const MaterialNodeReference& medium) {
  Vector<uint32_t> uids;
  if (medium.isBound())
    appendInternalMediumDependencyUIDs(medium, uids);
  else
    uids.push_back(medium.uid);
  return uids;
}

void writeInternalMediumElement(OStream& stream, unsigned depth, const MaterialNodeReference& medium,
                                const WriteOptions& options, const String& materialName) {
  if (!medium.isBound()) {
    throw ZorvanException(String("The internal medium of material '") + materialName + String("' (UID ") +
                          toString(medium.uid) + String(") was not bound; finalise the scene before writing it."));
  }
  if (options.referencesByUID)
    writeUIntElement(stream, depth + 1, "internal_medium_uid", medium.node->getUID());
  else
    writeStringElement(stream, depth + 1, "internal_medium_name", medium.node->getName());
}

}  // namespace Zorvan
