/*
 * Keeps the tree that scene nodes form: an ordered list of children held by Reference, a uid table
 * of plain pointers beside it, and a plain parent pointer back up. A child is appended and its uid
 * settled before it enters the table, because the uid that serves as key may only be assigned in
 * that step. Root lookups climb the parent pointers, so they give a result only once the tree
 * hangs under a root node. The passes over the subtree recurse through the list in order and leave
 * what differs between node classes to the virtual operations.
 */
#include "sdk/scene/SceneNode.h"

#include <string>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/streams/BufferOStream.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

namespace {

// Results at which findNodes stops looking further.
constexpr uint64_t maxFoundNodes = 64;

// Needs a non-null node and a parent chain without a cycle, or the loop does not end. A node
// without a parent is its own top.
SceneNode* topOf(SceneNode* node) {
  while (node->getParent()) node = node->getParent();
  return node;
}

}  // namespace

SceneNode::SceneNode() = default;

SceneNode::~SceneNode() = default;

void SceneNode::setName(const String& name) { name_ = name; }

const String& SceneNode::getName() const { return name_; }

bool SceneNode::isSameNode(const SceneNode* other) const { return other == this; }

void SceneNode::clearVisitorData(NodeVisitor& visitor) {
  visitor.scenePath = String();
  visitor.sceneDirectory = String();
  visitor.dependencies.clear();
  visitor.pathMap.clear();
}

bool SceneNode::doIsEqual(const SceneNode& other) const { return uid_ == other.uid_ && getName() == other.getName(); }

// Root and node end up with the same number: with the root's serial at 7, both hold 8 afterwards.
// Called on the root itself, it simply advances its own serial.
void SceneNode::markUpdated() {
  SceneNodeRoot* root = findRoot();
  if (!root) return;
  root->setUpdateSerial(root->getUpdateSerial() + 1);
  updateSerial_ = root->getUpdateSerial();
}

uint32_t SceneNode::getNumChildrenOfType(int32_t type) const {
  uint32_t count = 0;
  for (const Reference<SceneNode>& child : children_)
    if (child->getType() == type) ++count;
  return count;
}

void SceneNode::addChild(const Reference<SceneNode>& child) {
  // Keep our own count: the argument may be the last holder's slot that push_back reallocates.
  const Reference<SceneNode> added = child;
  appendChild(added);
  // Has to follow appendChild, which may replace NO_UID by a new uid; taken earlier, the key would
  // be NO_UID.
  childUIDTable_.set(added->getUID(), added.get());
}

void SceneNode::addChildUnderUnusedUID(const Reference<SceneNode>& child) {
  const Reference<SceneNode> added = child;
  appendChild(added);
  childUIDTable_.insertAbsent(added->getUID(), added.get());
}

void SceneNode::appendChild(const Reference<SceneNode>& added) {
  children_.push_back(added);
  // The parent is set before the climb below, which starts at the child; without it the child
  // would be found as its own top and the root missed.
  added->setParent(this);

  SceneNode* top = topOf(added.get());
  if (top->getType() == NODE_TYPE_ROOT) {
    auto* root = static_cast<SceneNodeRoot*>(top);
    if (added->getUID() == NO_UID) {
      added->setUID(root->getNewUID());
    } else {
      // The counter ends at the larger of the two numbers: a fresh uid of 5 and a child with uid 9
      // leave it at 9, while a fresh 12 leaves it at 12.
      const uint32_t fresh = root->getNewUID();
      root->setUIDCounter(fresh > added->getUID() ? fresh : added->getUID());
    }
  }
}

void SceneNode::removeChild(const Reference<SceneNode>& child) {
  // The argument may be a slot of children_ itself, which erase would change, so a Reference of
  // our own keeps the node alive and comparable until the end.
  const Reference<SceneNode> removed = child;
  // The index stays put after an erase because the next child has moved into that slot. Every
  // occurrence of the child is dropped, not just the first.
  for (uint64_t i = 0; i < children_.size();) {
    if (children_[i].get() == removed.get())
      children_.erase(i);
    else
      ++i;
  }
  if (removed) childUIDTable_.remove(removed->getUID());
}

SceneNodeRoot* SceneNode::findRoot() {
  SceneNode* top = topOf(this);
  return top->getType() == NODE_TYPE_ROOT ? static_cast<SceneNodeRoot*>(top) : nullptr;
}

const SceneNodeRoot* SceneNode::findRoot() const { return const_cast<SceneNode*>(this)->findRoot(); }

SceneNode* SceneNode::findNodeByUID(uint32_t uid) {
  if (uid == uid_) return this;
  SceneNode* const* child = childUIDTable_.find(uid);
  return child ? *child : nullptr;
}

const SceneNode* SceneNode::findNodeByUID(uint32_t uid) const {
  return const_cast<SceneNode*>(this)->findNodeByUID(uid);
}

void SceneNode::visit(NodeVisitor& visitor) {
  doVisit(visitor);
  for (uint64_t i = 0; i < children_.size(); ++i) {
    // Holding a Reference keeps the child alive during its visit even if the visitor changes this
    // list; the size is read again on each turn for the same reason.
    const Reference<SceneNode> child = children_[i];
    child->visit(visitor);
  }
}

bool SceneNode::isEqual(const SceneNode& other) const {
  if (!doIsEqual(other)) return false;
  if (children_.size() != other.children_.size()) return false;
  for (uint64_t i = 0; i < children_.size(); ++i) {
    const SceneNode& mine = *children_[i];
    const SceneNode& theirs = *other.children_[i];
    // Types are compared first so that doIsEqual gets a node of its own class. The topmost pair is
    // not checked here, which leaves that to the caller or the subclass.
    if (mine.getType() != theirs.getType() || !mine.isEqual(theirs)) return false;
  }
  return true;
}

bool SceneNode::subtreeReferencesNode(const SceneNode* node) const {
  if (referencesNode(node)) return true;
  for (const Reference<SceneNode>& child : children_)
    if (child->subtreeReferencesNode(node)) return true;
  return false;
}

uint32_t SceneNode::getMaxLayerIndexRecursive() const {
  uint32_t highest = getMaxLayerIndex();
  for (const Reference<SceneNode>& child : children_) {
    const uint32_t childHighest = child->getMaxLayerIndexRecursive();
    if (childHighest > highest) highest = childHighest;
  }
  return highest;
}

void SceneNode::remapChildren(const UIDNodeMap& map) {
  for (uint64_t i = 0; i < children_.size(); ++i) {
    const Reference<SceneNode>* replacement = map.find(children_[i]->getUID());
    if (replacement && replacement->nonNull()) {
      // The assignment may release the old child. The new one then needs this node as parent and a
      // table entry of its own, since the table holds plain pointers and does not follow the list.
      children_[i] = *replacement;
      children_[i]->setParent(this);
      childUIDTable_.set(children_[i]->getUID(), children_[i].get());
    }
    children_[i]->remapReferences(map);
  }
}

void SceneNode::findNodes(const String& search, Vector<SceneNode*>& results, const Vector<int32_t>& types) {
  bool wanted = false;
  for (int32_t type : types)
    if (type == getType()) wanted = true;
  // Only the name is lowered, so search must already be in lower case: "lamp" finds "Desk Lamp",
  // "Lamp" finds nothing. An empty search matches every name.
  if (wanted && StringUtils::toLowerCase(getName().toStdString()).find(search.view()) != std::string::npos)
    results.push_back(this);

  for (uint64_t i = 0; i < children_.size(); ++i) {
    children_[i]->findNodes(search, results, types);
    if (results.size() >= maxFoundNodes) break;
  }
}

String SceneNode::toXMLString() const {
  BufferOStream stream;
  writeXML(stream, 0, WriteOptions());
  return stream.buffer();
}

void SceneNode::copyBaseFieldsTo(SceneNode& copy) const {
  copy.setUID(uid_);
  copy.setName(getName());
  copy.setFlags(flags_);
  copy.setUpdateSerial(updateSerial_);
}

void SceneNode::writeUIDAndName(OStream& stream, unsigned depth) const {
  writeUIntElement(stream, depth, "uid", uid_);
  writeStringElement(stream, depth, "name", getName());
}

}  // namespace Zorvan
