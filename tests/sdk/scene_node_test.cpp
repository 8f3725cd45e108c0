/*
 * Pins down the rules of the node tree: how addChild gives out uids, how the parent link, the
 * lookup table and the serials follow, and how visits, remapping, comparison, cloning and searches
 * treat a subtree. The tree tests build small trees from a stub node with a chosen type code, then
 * read back their state or the log of calls. Order matters in them, because a new root hands out
 * 1, 2, 3 as children arrive and a table key is fixed at that moment. The later tests cover
 * visitor data, uid and path mapping, type names, graph validation and a counter shared by
 * threads.
 */
#include "sdk/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sdk/scene/NodeNameCounter.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {
namespace {

// A node of any type code that records the passes it receives and can refer to one other node.
class TestNode : public SceneNode {
 public:
  // The log is borrowed, so the vector has to live as long as the node can be visited or remapped.
  // Without one the node works the same but records nothing.
  explicit TestNode(std::string name, int32_t type = NODE_TYPE_SPHERE, std::vector<std::string>* log = nullptr)
      : type_(type), log_(log) {
    setName(String(name));
  }

  int32_t getType() const override { return type_; }
  // Built with an empty name because copyBaseFieldsTo brings the real one over along with the uid,
  // flags and serial. The copy writes to the same log, while target, maxLayer and throwOnVisit
  // stay at their defaults.
  Reference<SceneNode> clone() const override {
    Reference<TestNode> copy(new TestNode("", type_, log_));
    copyBaseFieldsTo(*copy);
    return copy;
  }
  // Asks the map for the uid of the current target. find returns null for a uid the map does not
  // hold, and the target then stays. The call is logged even when there is no target.
  void remapReferences(const UIDNodeMap& map) override {
    if (log_) log_->push_back("remap:" + getName().toStdString());
    if (target) {
      const Reference<SceneNode>* replacement = map.find(target->getUID());
      if (replacement) target = *replacement;
    }
  }
  void writeXML(OStream& stream, unsigned depth, const WriteOptions&) const override {
    writeOpenTag(stream, depth, "test");
    writeUIDAndName(stream, depth + 1);
    writeCloseTag(stream, depth, "test");
  }
  // Logged before the throw, so a failing node is the last entry and the log shows how far the
  // visit came.
  void doVisit(NodeVisitor& visitor) override {
    if (log_) log_->push_back(std::to_string(visitor.kind) + ":" + getName().toStdString());
    if (throwOnVisit) throw ZorvanException(String("visit failed"));
  }
  uint32_t getMaxLayerIndex() const override { return maxLayer; }
  bool referencesNode(const SceneNode* node) const override { return target.get() == node; }
  Vector<uint32_t> getDependencyUIDs() const override { return Vector<uint32_t>(); }
  bool doIsEqual(const SceneNode& other) const override { return SceneNode::doIsEqual(other); }

  Reference<SceneNode> target;
  uint32_t maxLayer = 0;
  bool throwOnVisit = false;

 private:
  int32_t type_;
  std::vector<std::string>* log_;
};

Reference<TestNode> node(const std::string& name, int32_t type = NODE_TYPE_SPHERE,
                         std::vector<std::string>* log = nullptr) {
  return Reference<TestNode>(new TestNode(name, type, log));
}

// Sets the uid while the node is still loose, so that addChild finds it and keeps it.
Reference<TestNode> nodeWithUID(const std::string& name, uint32_t uid, int32_t type = NODE_TYPE_SPHERE) {
  Reference<TestNode> n = node(name, type);
  n->setUID(uid);
  return n;
}

TEST(SceneNode, NewNodeHasNoUIDParentOrMarks) {
  Reference<TestNode> n = node("n");
  EXPECT_EQ(n->getUID(), SceneNode::NO_UID);
  EXPECT_EQ(n->getParent(), nullptr);
  EXPECT_EQ(n->getFlags(), 0);
  // Serial 0 means that no root has stamped the node yet, since the first stamp a new root gives
  // is 1.
  EXPECT_EQ(n->getUpdateSerial(), 0u);
  EXPECT_TRUE(n->getChildren().empty());
}

TEST(SceneNode, ChildrenWithoutUIDGetTheRootsNextUIDs) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("a"), b = node("b"), c = node("c");
  root->addChild(a);
  root->addChild(b);
  root->addChild(c);
  EXPECT_EQ(a->getUID(), 1u);
  EXPECT_EQ(b->getUID(), 2u);
  EXPECT_EQ(c->getUID(), 3u);
  EXPECT_EQ(a->getParent(), root.get());
  EXPECT_EQ(root->findNodeByUID(2), b.get());
}

TEST(SceneNode, ChildWithUIDKeepsItAndMovesTheCounterPastIt) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->setUIDCounter(5);
  Reference<TestNode> three = nodeWithUID("three", 3);
  root->addChild(three);
  EXPECT_EQ(three->getUID(), 3u);
  // Uid 3 lies below the counter, yet adding the node still moves it from 5 to 6, so that number
  // goes unused.
  EXPECT_EQ(root->getUIDCounter(), 6u);

  Reference<TestNode> ten = nodeWithUID("ten", 10);
  root->addChild(ten);
  EXPECT_EQ(ten->getUID(), 10u);
  // Uid 10 lies above the counter and raises it to exactly 10. The counter holds the last number
  // used and not the next free one, so the following child gets 11.
  EXPECT_EQ(root->getUIDCounter(), 10u);

  Reference<TestNode> next = node("next");
  root->addChild(next);
  EXPECT_EQ(next->getUID(), 11u);
}

// addChild numbers only the node it is given, and only when a root stands above. It does not go
// down into a finished subtree, so a tree whose nodes all need uids has to be built from the root
// downwards.
TEST(SceneNode, SubtreeBuiltOutsideARootGetsAUIDForItsTopNodeOnly) {
  Reference<TestNode> parent = node("parent");
  Reference<TestNode> first = node("first"), second = node("second");
  parent->addChild(first);
  parent->addChild(second);
  EXPECT_EQ(first->getUID(), SceneNode::NO_UID);
  EXPECT_EQ(second->getUID(), SceneNode::NO_UID);

  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(parent);
  EXPECT_EQ(parent->getUID(), 1u);
  EXPECT_EQ(first->getUID(), SceneNode::NO_UID);
  // Both children share the one "no uid" key; the last one added holds it.
  EXPECT_EQ(parent->findNodeByUID(SceneNode::NO_UID), second.get());
  // findRoot follows the parent links, so it works for a child that has no uid.
  EXPECT_EQ(first->findRoot(), root.get());
}

// The search covers one level below the node. The grandchild with uid 50 is found from its parent
// but not from the root, which answers to 0 as its own uid.
TEST(SceneNode, FindNodeByUIDLooksAtTheNodeAndItsDirectChildrenOnly) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> child = node("child"), grandchild = nodeWithUID("grandchild", 50);
  root->addChild(child);
  child->addChild(grandchild);
  EXPECT_EQ(root->findNodeByUID(0), root.get());
  EXPECT_EQ(root->findNodeByUID(1), child.get());
  EXPECT_EQ(root->findNodeByUID(50), nullptr);
  EXPECT_EQ(child->findNodeByUID(50), grandchild.get());
  EXPECT_EQ(root->findNodeByUID(99), nullptr);
}

TEST(SceneNode, ChangingAUIDAfterAddChildLeavesTheTableKeyedByTheOldUID) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> child = node("child");
  root->addChild(child);
  // setUID does not touch the parent's table, so the node is still found under 1 and not under 40.
  // A uid therefore has to be settled before addChild.
  child->setUID(40);
  EXPECT_EQ(root->findNodeByUID(1), child.get());
  EXPECT_EQ(root->findNodeByUID(40), nullptr);
}

// The renderer library searches a node's child uid table itself: a uid stands in bucket uid modulo the bucket
// count, in the order the uids were first added, also after the table has grown.
TEST(SceneNode, ChildUIDTablePlacesEachUidInBucketUidModuloCount) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  std::vector<Reference<TestNode>> children;
  // Modulo 4, uid 6 belongs in bucket 2, 2^20 and 4 in bucket 0, 9 and 13 in bucket 1, and 7 in
  // bucket 3. The two shared buckets show the order of adding.
  for (uint32_t uid : {6u, 1u << 20, 9u, 4u, 13u, 7u}) {
    children.push_back(nodeWithUID("n", uid));
    root->addChild(children.back());
  }
  const SceneNode::ChildUIDTable& table = root->getChildUIDTable();
  ASSERT_EQ(table.bucketCount(), 4u);
  // Captures the table by reference, so the same lambda reads the buckets again after the growth.
  const auto keys = [&](uint64_t bucket) {
    std::vector<uint32_t> found;
    for (const auto& entry : table.bucket(bucket)) found.push_back(entry.key);
    return found;
  };
  EXPECT_EQ(keys(0), (std::vector<uint32_t>{1u << 20, 4}));
  EXPECT_EQ(keys(1), (std::vector<uint32_t>{9, 13}));
  EXPECT_EQ(keys(2), (std::vector<uint32_t>{6}));
  EXPECT_EQ(keys(3), (std::vector<uint32_t>{7}));

  // The 36th entry doubles the buckets; the unused-uid road places uids the same way.
  for (uint32_t uid = 100; uid < 130; ++uid) {
    // The uids run 300, 303 and so on up to 387. None is taken, so each node keeps its own, and
    // with the first six they make 36 entries.
    children.push_back(nodeWithUID("n", uid * 3));
    root->addChildUnderUnusedUID(children.back());
  }
  ASSERT_EQ(table.count(), 36u);
  ASSERT_EQ(table.bucketCount(), 8u);
  // With 8 buckets, uid 4 moves to bucket 4 while 2^20 stays. Of the new uids those divisible by 8
  // arrive here, from 312 in steps of 24, behind the older key.
  EXPECT_EQ(keys(0), (std::vector<uint32_t>{1u << 20, 312, 336, 360, 384}));
  for (uint64_t bucket = 0; bucket < table.bucketCount(); ++bucket)
    for (uint32_t key : keys(bucket)) EXPECT_EQ(key % 8, bucket) << key;
  // Looks up both the early and the late children, which shows that no entry was lost when the
  // buckets doubled.
  for (const Reference<TestNode>& child : children) EXPECT_EQ(root->findNodeByUID(child->getUID()), child.get());
}

// The uid map that remapReferences receives crosses to the renderer library as well.
TEST(SceneNode, UIDNodeMapPlacesEachUidInBucketUidModuloCount) {
  SceneNode::UIDNodeMap map;
  // 8 and 2^24 share bucket 0 in the order they were set, 5 goes to bucket 1 and 3 to bucket 3.
  // Bucket 2 stays empty but still needs its place in the expected list, whose size is compared
  // with the bucket count.
  for (uint32_t uid : {5u, 8u, 1u << 24, 3u}) map.set(uid, Reference<SceneNode>(nodeWithUID("n", uid)));
  const std::vector<std::vector<uint32_t>> expected = {{8, 1u << 24}, {5}, {}, {3}};
  ASSERT_EQ(map.bucketCount(), expected.size());
  for (uint64_t bucket = 0; bucket < expected.size(); ++bucket) {
    std::vector<uint32_t> keys;
    for (const auto& entry : map.bucket(bucket)) keys.push_back(entry.key);
    EXPECT_EQ(keys, expected[bucket]) << bucket;
  }
}

// A tree without a root at its top is allowed, so callers of findRoot must be ready for null. A
// root finds itself.
TEST(SceneNode, FindRootNeedsARootAtTheTop) {
  Reference<TestNode> top = node("top"), below = node("below");
  top->addChild(below);
  EXPECT_EQ(below->findRoot(), nullptr);
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  EXPECT_EQ(root->findRoot(), root.get());
}

// A mark raises the root's serial by one and copies it to the node: two marks on a give 2, then b
// gets 3. Serials under one root can thus be compared to tell which node changed later.
TEST(SceneNode, MarkUpdatedStampsWithTheRootsSerial) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("a"), b = node("b");
  root->addChild(a);
  root->addChild(b);
  a->markUpdated();
  a->markUpdated();
  EXPECT_EQ(a->getUpdateSerial(), 2u);
  EXPECT_EQ(root->getUpdateSerial(), 2u);
  b->markUpdated();
  EXPECT_EQ(b->getUpdateSerial(), 3u);

  Reference<TestNode> loose = node("loose");
  // No root is there to supply a serial, so the call leaves 0 in place and does not fail.
  loose->markUpdated();
  EXPECT_EQ(loose->getUpdateSerial(), 0u);
}

TEST(SceneNode, FlagsAreTestedByMask) {
  Reference<TestNode> n = node("n");
  EXPECT_FALSE(n->testFlags(1));
  n->setFlags(1);
  EXPECT_TRUE(n->testFlags(1));
  EXPECT_FALSE(n->testFlags(2));
  // setFlags replaces the whole value and does not add bits to it, so 0 clears what was set.
  n->setFlags(0);
  EXPECT_FALSE(n->testFlags(1));
}

TEST(SceneNode, VisitIsPreOrderDepthFirst) {
  std::vector<std::string> log;
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("A", NODE_TYPE_SPHERE, &log), a1 = node("A1", NODE_TYPE_SPHERE, &log),
                      b = node("B", NODE_TYPE_SPHERE, &log);
  root->addChild(a);
  a->addChild(a1);
  root->addChild(b);
  NodeVisitor visitor(VISIT_COMPUTE_BOUNDS);
  root->visit(visitor);
  // The number is the pass kind. A1 comes before B because the whole subtree of A is finished
  // first, and the root adds no entry to the log.
  EXPECT_EQ(log, (std::vector<std::string>{"4:A", "4:A1", "4:B"}));
}

// The exception passes straight through visit and B is not reached, so after a failure a caller
// has to expect a tree that was visited only in part.
TEST(SceneNode, VisitStopsAtTheFirstFailure) {
  std::vector<std::string> log;
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("A", NODE_TYPE_SPHERE, &log), b = node("B", NODE_TYPE_SPHERE, &log);
  a->throwOnVisit = true;
  root->addChild(a);
  root->addChild(b);
  NodeVisitor visitor(VISIT_BIND_UIDS);
  EXPECT_THROW(root->visit(visitor), ZorvanException);
  EXPECT_EQ(log, (std::vector<std::string>{"0:A"}));
}

TEST(SceneNode, IsEqualComparesTheNodesThenTheirChildrenInOrder) {
  Reference<TestNode> left = nodeWithUID("n", 1), right = nodeWithUID("n", 1);
  EXPECT_TRUE(left->isEqual(*right));

  Reference<TestNode> renamed = nodeWithUID("m", 1);
  EXPECT_FALSE(left->isEqual(*renamed));

  left->addChild(nodeWithUID("c", 2, NODE_TYPE_SPHERE));
  right->addChild(nodeWithUID("c", 2, NODE_TYPE_MODEL));
  EXPECT_FALSE(left->isEqual(*right));  // same uid and name, different type

  Reference<TestNode> fewer = nodeWithUID("n", 1);
  // left has one child by now and fewer has none, so the number of children alone makes them
  // differ.
  EXPECT_FALSE(left->isEqual(*fewer));

  Reference<TestNode> same = nodeWithUID("n", 1);
  same->addChild(nodeWithUID("c", 2, NODE_TYPE_SPHERE));
  EXPECT_TRUE(left->isEqual(*same));
}

TEST(SceneNode, CloneCopiesTheBaseFieldsButNoTree) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> original = node("original");
  root->addChild(original);
  original->addChild(node("child"));
  original->setFlags(1);
  original->markUpdated();

  Reference<SceneNode> copy = original->clone();
  // The copy keeps uid 1. Put under the same root unchanged, it would share that uid with the
  // original, which validateSceneGraph rejects.
  EXPECT_EQ(copy->getUID(), 1u);
  EXPECT_EQ(copy->getName().toStdString(), "original");
  EXPECT_EQ(copy->getFlags(), 1);
  EXPECT_EQ(copy->getUpdateSerial(), 1u);
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_TRUE(copy->getChildren().empty());
  // isSameNode asks whether both are one object, so a copy with the same uid and name does not
  // count.
  EXPECT_FALSE(copy->isSameNode(original.get()));
  EXPECT_TRUE(copy->isSameNode(copy.get()));
}

TEST(SceneNode, ReferencesAndLayersAreSearchedThroughTheSubtree) {
  Reference<TestNode> top = node("top"), mid = node("mid"), leaf = node("leaf"), other = node("other");
  top->addChild(mid);
  mid->addChild(leaf);
  leaf->target = other;
  leaf->maxLayer = 7;
  mid->maxLayer = 3;
  // The reference and the highest layer both sit in leaf, two levels down, so top can report them
  // only by going through the whole subtree. Being part of the tree is not a reference, hence the
  // false for top itself.
  EXPECT_TRUE(top->subtreeReferencesNode(other.get()));
  EXPECT_FALSE(top->subtreeReferencesNode(top.get()));
  EXPECT_EQ(top->getMaxLayerIndexRecursive(), 7u);
  // Read as a signed number this would be -16 and lose against the 3 of mid.
  leaf->maxLayer = 0xFFFFFFF0u;  // compared as unsigned
  EXPECT_EQ(top->getMaxLayerIndexRecursive(), 0xFFFFFFF0u);
}

TEST(SceneNode, RemoveChildTakesOutEveryEntryForTheNode) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("a"), b = node("b");
  root->addChild(a);
  root->addChild(b);
  root->addChild(a);  // accepted twice, table entry replaced in place
  // The list now holds a, b, a, but the table has a single entry for a. Taking out only one of the
  // two list entries would leave a child that findNodeByUID no longer finds.
  root->removeChild(a);
  ASSERT_EQ(root->getChildren().size(), 1u);
  EXPECT_EQ(root->getChildren()[0].get(), b.get());
  EXPECT_EQ(root->findNodeByUID(a->getUID()), nullptr);
  EXPECT_EQ(root->findNodeByUID(b->getUID()), b.get());
}

TEST(SceneNode, RemapChildrenReplacesByUIDAndRemapsEveryChild) {
  std::vector<std::string> log;
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("a", NODE_TYPE_SPHERE, &log), b = node("b", NODE_TYPE_SPHERE, &log);
  root->addChild(a);
  root->addChild(b);
  b->target = a;

  Reference<TestNode> newA = node("newA", NODE_TYPE_SPHERE, &log);
  // The replacement takes over uid 1 because the root keeps finding the child under that key, and
  // references to the old node are matched by it too.
  newA->setUID(a->getUID());
  SceneNode::UIDNodeMap map;
  map.set(a->getUID(), newA);
  map.set(77, Reference<SceneNode>());  // a null entry replaces nothing
  // newA takes the first place in the child list and gets the root as its parent. When b is
  // remapped, its target a has uid 1, which the map turns into newA.
  root->remapChildren(map);

  EXPECT_EQ(root->getChildren()[0].get(), newA.get());
  EXPECT_EQ(newA->getParent(), root.get());
  EXPECT_EQ(root->findNodeByUID(1), newA.get());
  EXPECT_EQ(b->target.get(), newA.get());
  // The replaced node is no longer remapped; the replacement and the kept child are.
  EXPECT_EQ(log, (std::vector<std::string>{"remap:newA", "remap:b"}));
}

TEST(SceneNode, FindNodesMatchesTypeAndLowerCasedName) {
  Reference<TestNode> top = node("Top Light", NODE_TYPE_MODEL);
  top->addChild(node("Desk LIGHT", NODE_TYPE_MODEL));
  top->addChild(node("Light mesh", NODE_TYPE_MESH));
  top->addChild(node("Floor", NODE_TYPE_MODEL));

  // The results are plain pointers and keep nothing alive, so they are good only as long as the
  // tree exists.
  Vector<SceneNode*> results;
  Vector<int32_t> types;
  types.push_back(NODE_TYPE_MODEL);
  // The node itself is tested first, then its children. "Light mesh" has the text but the wrong
  // type, and "Floor" has the type but not the text.
  top->findNodes(String("light"), results, types);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], top.get());
  EXPECT_EQ(results[1]->getName().toStdString(), "Desk LIGHT");

  // The search text is not lower-cased.
  results.clear();
  // Names are compared in lower case, so a search text with a capital letter matches nothing.
  // Callers have to lower-case it themselves.
  top->findNodes(String("Light"), results, types);
  EXPECT_TRUE(results.empty());
}

TEST(SceneNode, FindNodesStopsAfterSixtyFourResults) {
  Reference<TestNode> top = node("x");
  // With top, 101 nodes match. The search stops at 64 without a sign, so a full result may mean
  // that there are more.
  for (int i = 0; i < 100; ++i) top->addChild(node("x"));
  Vector<SceneNode*> results;
  Vector<int32_t> types;
  types.push_back(NODE_TYPE_SPHERE);
  top->findNodes(String("x"), results, types);
  EXPECT_EQ(results.size(), 64u);
}

TEST(SceneNode, ChildrenOfTypeAreCounted) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(node("a", NODE_TYPE_CAMERA));
  root->addChild(node("b", NODE_TYPE_MODEL));
  root->addChild(node("c", NODE_TYPE_CAMERA));
  EXPECT_EQ(root->getNumChildrenOfType(NODE_TYPE_CAMERA), 2u);
  EXPECT_EQ(root->getNumChildrenOfType(NODE_TYPE_MESH), 0u);
}

TEST(SceneNode, ToXMLStringIsTheElementAtDepthZero) {
  Reference<TestNode> n = nodeWithUID("n", 3);
  EXPECT_EQ(n->toXMLString().toStdString(), "<test>\n\t<uid>3</uid>\n\t<name>n</name>\n</test>\n");
}

TEST(SceneNode, ClearVisitorDataEmptiesWhatWasGathered) {
  NodeVisitor visitor(VISIT_GATHER_DEPENDENCIES);
  visitor.scenePath = "/s/a.zvs";
  visitor.sceneDirectory = "/s";
  visitor.dependencies.push_back(String("a.png"));
  visitor.pathMap.set(String("a"), String("b"));
  visitor.useStoredMeshPaths = false;
  visitor.uidOffset = 9;

  // What a pass gathers is emptied: both paths, the dependencies and the path map. What the caller
  // chose stays: the kind, useStoredMeshPaths and uidOffset.
  node("n")->clearVisitorData(visitor);
  EXPECT_TRUE(visitor.scenePath.empty());
  EXPECT_TRUE(visitor.sceneDirectory.empty());
  EXPECT_TRUE(visitor.dependencies.empty());
  EXPECT_EQ(visitor.pathMap.count(), 0u);
  EXPECT_EQ(visitor.pathMap.bucketCount(), 4u);
  EXPECT_EQ(visitor.kind, VISIT_GATHER_DEPENDENCIES);
  EXPECT_FALSE(visitor.useStoredMeshPaths);
  EXPECT_EQ(visitor.uidOffset, 9u);
}

TEST(NodeVisitor, NewVisitorDefaults) {
  NodeVisitor visitor(VISIT_LOAD_EXTERNAL_DATA);
  EXPECT_EQ(visitor.kind, VISIT_LOAD_EXTERNAL_DATA);
  EXPECT_TRUE(visitor.useStoredMeshPaths);
  EXPECT_EQ(visitor.pathMap.bucketCount(), 4u);
  // The bounds start inside out, with a huge positive minimum and a huge negative maximum, so the
  // first point taken in sets both.
  EXPECT_GT(visitor.bounds.min.x, 1e38f);
  EXPECT_LT(visitor.bounds.max.z, -1e38f);
}

// 7 + 100 gives 107, and 0xFFFFFFF0 + 0x20 passes the end of 32 bits and comes out as 0x10.
// 0xFFFFFFFF stands for no uid and must not be shifted, or the node would seem to have one.
TEST(NodeVisitor, OffsetUIDWrapsButKeepsNoUID) {
  EXPECT_EQ(offsetUID(7, 100), 107u);
  EXPECT_EQ(offsetUID(0xFFFFFFFFu, 100), 0xFFFFFFFFu);
  EXPECT_EQ(offsetUID(0xFFFFFFF0u, 0x20), 0x10u);
}

TEST(NodeVisitor, MapDependencyPath) {
  HashMap<String, String> map;
  map.set(String("tex/a.png"), String("/new/a.png"));
  EXPECT_EQ(mapDependencyPath(map, String("tex/a.png")).toStdString(), "/new/a.png");

  try {
    // A path without a mapping is an error and is not passed through unchanged, and the message
    // names the old path.
    mapDependencyPath(map, String("tex/b.png"));
    FAIL() << "no exception";
  } catch (const ZorvanException& e) {
    EXPECT_EQ(e.message.toStdString(), "While updating dependencies: Missing mapping for old path 'tex/b.png'.");
  }

  // A default-constructed path gets no special treatment: it throws while it is unmapped and is
  // replaced once the map has an entry for it.
  EXPECT_THROW(mapDependencyPath(map, String()), ZorvanException);
  map.set(String(), String("empty"));
  EXPECT_EQ(mapDependencyPath(map, String()).toStdString(), "empty");
}

TEST(NodeType, DisplayNames) {
  // The index is the type code. Code 12 has no name of its own but keeps its slot, since leaving
  // it out would move "Scatter" and "Section Plane" to the wrong codes. Codes outside the table
  // get the same text as 12.
  const char* const names[] = {"Root",
                               "Camera",
                               "Render Settings",
                               "Material",
                               "Mesh",
                               "Object",
                               "Sphere",
                               "Medium",
                               "Tone Mapping",
                               "Rectangle Light",
                               "Background Settings",
                               "Metadata",
                               "Unknown type",
                               "Scatter",
                               "Section Plane"};
  for (int32_t code = 0; code < 15; ++code) EXPECT_EQ(getNodeTypeName(code).toStdString(), names[code]);
  EXPECT_EQ(getNodeTypeName(99).toStdString(), "Unknown type");
  EXPECT_EQ(getNodeTypeName(-1).toStdString(), "Unknown type");
}

TEST(ValidateSceneGraph, SharedUIDIsReportedWithBothNames) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(nodeWithUID("a", 4));
  // addChild accepts a second node with uid 4, so the clash comes to light only when the graph is
  // validated. The message lists the names in child order.
  root->addChild(nodeWithUID("b", 4));
  try {
    validateSceneGraph(*root);
    FAIL() << "no exception";
  } catch (const ZorvanException& e) {
    EXPECT_EQ(e.message.toStdString(), "Two nodes sharing the same UID 4:\na, b");
  }
}

// One node of each kind passes and a second one fails. The nodes get different uids from the root,
// so the check for shared uids cannot be what throws.
TEST(ValidateSceneGraph, AtMostOneOfEachSingleKind) {
  struct Case {
    int32_t type;
    const char* message;
  };
  const Case cases[] = {
      {NODE_TYPE_RENDER_SETTINGS, "getNumChildrenOfType(SceneNodeRenderSettings) > 1"},
      {NODE_TYPE_TONEMAPPING, "getNumChildrenOfType(SceneNodeToneMapping) > 1"},
      {NODE_TYPE_CAMERA, "getNumChildrenOfType(SceneNodeCamera) > 1"},
      {NODE_TYPE_BACKGROUND_SETTINGS, "getNumChildrenOfType(SceneNodeBackgroundSettings) > 1"},
      {NODE_TYPE_METADATA, "getNumChildrenOfType(SceneNodeMetaData) > 1"},
  };
  for (const Case& c : cases) {
    Reference<SceneNodeRoot> root(new SceneNodeRoot());
    root->addChild(node("one", c.type));
    EXPECT_NO_THROW(validateSceneGraph(*root));
    root->addChild(node("two", c.type));
    try {
      validateSceneGraph(*root);
      // Records the failure without leaving the test, so the remaining kinds are still checked.
      ADD_FAILURE() << "no exception for type " << c.type;
    } catch (const ZorvanException& e) {
      EXPECT_EQ(e.message.toStdString(), c.message);
    }
  }

  // The render settings are checked before the cameras.
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  // The cameras are added first and both kinds break the rule, so the message shows that the order
  // of the checks decides and not the order of the children.
  for (int32_t type : {NODE_TYPE_CAMERA, NODE_TYPE_CAMERA, NODE_TYPE_RENDER_SETTINGS, NODE_TYPE_RENDER_SETTINGS})
    root->addChild(node("n", type));
  try {
    validateSceneGraph(*root);
    FAIL() << "no exception";
  } catch (const ZorvanException& e) {
    EXPECT_EQ(e.message.toStdString(), "getNumChildrenOfType(SceneNodeRenderSettings) > 1");
  }
}

TEST(NodeNameCounter, NumbersAreUniqueAcrossThreads) {
  NodeNameCounter counter;
  EXPECT_EQ(counter.takeNext(), 0);
  EXPECT_EQ(counter.takeNext(), 1);

  constexpr int threads = 4, perThread = 1000;
  std::vector<std::vector<int32_t>> taken(threads);
  std::vector<std::thread> workers;
  // Each thread appends only to its own vector, and all of them exist before the first thread
  // starts, so the counter is the one object they change together. t is captured by value because
  // the loop goes on changing it.
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < perThread; ++i) taken[t].push_back(counter.takeNext());
    });
  // All threads must have finished before their vectors are read.
  for (std::thread& worker : workers) worker.join();

  // 0 and 1 were taken above, so four threads with 1000 numbers each must produce 2 to 4001, and
  // 4002 slots cover them. The range is asserted first because a number outside it would index
  // past the end of seen.
  std::vector<bool> seen(2 + threads * perThread, false);
  for (const std::vector<int32_t>& numbers : taken)
    for (int32_t n : numbers) {
      ASSERT_GE(n, 2);
      ASSERT_LT(n, 2 + threads * perThread);
      EXPECT_FALSE(seen[n]);
      seen[n] = true;
    }
  // All 4000 numbers are different and lie in a range of 4000, so none was skipped. peek shows the
  // next number, 4002.
  EXPECT_EQ(counter.peek(), 2 + threads * perThread);
}

}  // namespace
}  // namespace Zorvan
