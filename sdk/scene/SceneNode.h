// Base of every element of a scene: identity (name, uid), the tree (parent, ordered children and a table from
// uid to direct child), the change marks read by the running in-host render, and the visitor passes. Nodes are
// held through Reference; the renderer library calls the virtual operations in their declared order, so that
// order must not change and subclasses must not add virtual operations before these.
#pragma once

#include <cstdint>

#include "sdk/scene/NodeType.h"
#include "utils/containers/HashMap.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/refcounting/ZorvanThreadSafeRefCounted.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class NodeVisitor;
class OStream;
class SceneNodeRoot;
struct WriteOptions;

class SceneNode : public ThreadSafeRefCounted {
 public:
  // The uid of a node that has none yet.
  static constexpr uint32_t NO_UID = 0xFFFFFFFFu;
  // What remapChildren, remapReferences and mergeNodes map uids to. The map crosses to the renderer library
  // (remapReferences is one of its virtual operations), so a uid's bucket is the uid modulo the bucket count.
  using UIDNodeMap = HashMap<uint32_t, Reference<SceneNode>>;
  // The direct children by the uid they were added under. The renderer library reads the node's layout and
  // searches this table itself: a uid's bucket is the uid modulo the bucket count, never a keyed hash.
  using ChildUIDTable = HashMap<uint32_t, SceneNode*>;

  ~SceneNode() override;
  SceneNode(const SceneNode&) = delete;
  SceneNode& operator=(const SceneNode&) = delete;

  // --- Virtual operations, in the order the renderer library expects them. ---
  virtual int32_t getType() const = 0;
  virtual void setName(const String& name);
  virtual const String& getName() const;
  // Identity: true only for this very object.
  virtual bool isSameNode(const SceneNode* other) const;
  virtual Reference<SceneNode> clone() const = 0;
  // Replaces every referenced node by the map's node of the same uid.
  virtual void remapReferences(const UIDNodeMap& map) = 0;
  // Writes the node's element, each line indented by depth TABs.
  virtual void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const = 0;
  // Runs the visitor's pass on this node alone.
  virtual void doVisit(NodeVisitor& visitor) = 0;
  // Empties what a visitor gathered; its kind, mesh-path choice, bounds and uid offset stay.
  virtual void clearVisitorData(NodeVisitor& visitor);
  // Highest light-layer index this node uses.
  virtual uint32_t getMaxLayerIndex() const = 0;
  virtual bool referencesNode(const SceneNode* node) const = 0;
  virtual Vector<uint32_t> getDependencyUIDs() const = 0;
  // Structural equality with a node of the same class; the base body (equal uids and names) is what
  // subclasses call first.
  virtual bool doIsEqual(const SceneNode& other) const = 0;

  // --- Identity and change marks. ---
  SceneNode* getParent() const { return parent_; }
  void setParent(SceneNode* parent) { parent_ = parent; }
  uint32_t getUID() const { return uid_; }
  // Only stores the uid: the parent's child uid table keeps the uid the child was added under.
  void setUID(uint32_t uid) { uid_ = uid; }
  int32_t getFlags() const { return flags_; }
  void setFlags(int32_t flags) { flags_ = flags; }
  bool testFlags(int32_t mask) const { return (flags_ & mask) != 0; }
  uint64_t getUpdateSerial() const { return updateSerial_; }
  void setUpdateSerial(uint64_t serial) { updateSerial_ = serial; }
  // Stamps this node with the next value of its root's update serial; nothing when the node has no root.
  void markUpdated();

  // --- The tree. ---
  Vector<Reference<SceneNode>>& getChildren() { return children_; }
  const Vector<Reference<SceneNode>>& getChildren() const { return children_; }
  uint32_t getNumChildrenOfType(int32_t type) const;
  // Appends the child; under a root, a child without uid gets a new one, and the root's counter always moves
  // past the child's uid. Verifies nothing (a second parent or a duplicate uid is accepted).
  void addChild(const Reference<SceneNode>& child);
  // addChild for a child whose uid the caller has checked is not yet in this node's table (a loader that keeps
  // its own keyed record of the uids it added): the table entry is appended without searching the uid's bucket,
  // so that uids which all share one bucket cost no more to add than uids spread over the buckets.
  void addChildUnderUnusedUID(const Reference<SceneNode>& child);
  void removeChild(const Reference<SceneNode>& child);
  // The top node of this node's tree when it is a root, else null.
  SceneNodeRoot* findRoot();
  const SceneNodeRoot* findRoot() const;
  // This node when the uid is its own, else the direct child recorded under the uid, else null.
  SceneNode* findNodeByUID(uint32_t uid);
  const SceneNode* findNodeByUID(uint32_t uid) const;
  const ChildUIDTable& getChildUIDTable() const { return childUIDTable_; }

  // --- Passes over the subtree. ---
  // doVisit on this node, then visit on each child: pre-order, depth first. An exception ends the walk.
  void visit(NodeVisitor& visitor);
  // doIsEqual, then the children pairwise in order (same count, same types, equal).
  bool isEqual(const SceneNode& other) const;
  bool subtreeReferencesNode(const SceneNode* node) const;
  uint32_t getMaxLayerIndexRecursive() const;
  // Puts the map's node in place of each child whose uid the map holds, then lets every child remap its
  // references.
  void remapChildren(const UIDNodeMap& map);
  // Nodes of the given types whose lower-cased name contains search, in pre-order; a node stops walking its
  // further children once 64 results are gathered.
  void findNodes(const String& search, Vector<SceneNode*>& results, const Vector<int32_t>& types);
  // The node's element as writeXML writes it at depth 0 with default options.
  String toXMLString() const;

  // Gives a fresh copy this node's uid, name, flags and update serial (no parent, children or table).
  void copyBaseFieldsTo(SceneNode& copy) const;
  // The "uid" and "name" lines that start most node elements.
  void writeUIDAndName(OStream& stream, unsigned depth) const;

 protected:
  SceneNode();

 private:
  // Appends the child and settles its uid with the root; the caller records it in the table.
  void appendChild(const Reference<SceneNode>& child);

  SceneNode* parent_ = nullptr;
  String name_;
  uint32_t uid_ = NO_UID;
  int32_t flags_ = 0;
  uint64_t updateSerial_ = 0;
  Vector<Reference<SceneNode>> children_;
  ChildUIDTable childUIDTable_;
};

}  // namespace Zorvan
