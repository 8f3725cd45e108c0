/*
 * Wraps one held medium as a scene node and uses the medium's name as its own. The node refers to
 * no other nodes, so remapping has nothing to do, the dependency list is empty and the uid offset
 * is the one pass that changes anything.
 */
#include "sdk/scene/SceneNodeMedium.h"

#include <cstdio>

#include "sdk/material/BasicMedium.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

SceneNodeMedium::SceneNodeMedium() : medium(new BasicMedium()) { medium->name = String("Medium"); }

SceneNodeMedium::~SceneNodeMedium() = default;

void SceneNodeMedium::setName(const String& name) {
  // Skips the assignment when the caller passes back the string that getName() returned; without a
  // medium the call does nothing.
  if (!medium || &name == &medium->name) return;
  medium->name = name;
}

const String& SceneNodeMedium::getName() const { return medium ? medium->name : SceneNode::getName(); }

Reference<SceneNode> SceneNodeMedium::clone() const {
  Reference<SceneNodeMedium> copy(new SceneNodeMedium());
  copyBaseFieldsTo(*copy);
  return Reference<SceneNode>(copy);
}

void SceneNodeMedium::remapReferences(const UIDNodeMap&) {}

void SceneNodeMedium::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "medium");
  // The uid is written just when the document's references go by uid; the name is written either
  // way.
  if (options.referencesByUID) writeUIntElement(stream, depth + 1, "uid", getUID());
  writeStringElement(stream, depth + 1, "name", getName());
  medium->writeXML(stream, depth + 1);
  writeCloseTag(stream, depth, "medium");
}

void SceneNodeMedium::doVisit(NodeVisitor& visitor) {
  if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
}

bool SceneNodeMedium::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeMedium::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeMedium::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::puts("TODO: IMPLEMENT SceneNodeMedium::doIsEqual()");
  return true;
}

}  // namespace Zorvan
