/*
 * Checks the scene root on three fronts: the XML document it saves, the lookups and merges over
 * its direct children, and the two passes that finalise runs. A stub node keeps the options it is
 * written with, logs passes into a vector owned by the test and throws on request, so a test can
 * compare the exact order of calls. The file tests work in a temporary folder made for each test.
 * They compare whole file contents and often the folder's full listing too, so a leftover file
 * fails them just as a wrong byte does.
 */
#include "sdk/scene/SceneNodeRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/streams/BufferOStream.h"
#include "utils/files/FileUtils.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/ScopedWithoutCapabilities.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/NonRegularFiles.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// writeToFile puts this line in front of the scene element, while writeXML on its own does not. It
// is 39 bytes long, which makes a scene without children 56 bytes in all.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A node that records the passes it receives and the options it is written with, and can fail on demand.
class TestNode : public SceneNode {
 public:
  // The two failures reach the caller differently: the message of a ZorvanException comes through
  // unchanged, while another exception is replaced by a general text.
  enum class Failure { none, zorvan, other };

  // The log is borrowed and may be null, which turns logging off. It has to outlive the last visit
  // or remap of the node, so the tests declare the vector before the root.
  TestNode(std::string name, int32_t type, std::vector<std::string>* log) : type_(type), log_(log) {
    setName(String(name));
  }

  int32_t getType() const override { return type_; }
  // Nothing here clones this node, so a null reference is enough.
  Reference<SceneNode> clone() const override { return Reference<SceneNode>(); }
  // The target is looked up by its uid and not by its address, so a new node carrying the same uid
  // takes its place. A uid that is not in the map leaves the target as it was. The log entry comes
  // first and appears even when there is nothing to replace.
  void remapReferences(const UIDNodeMap& map) override {
    if (log_) log_->push_back("remap:" + getName().toStdString());
    if (target)
      if (const Reference<SceneNode>* replacement = map.find(target->getUID())) target = *replacement;
  }
  // Throws only after the open tag, uid and name have gone to the stream, so a failing node leaves
  // half an element behind. The save tests thereby cover a failure in the middle of a document.
  // The options are stored first and are known even if the write fails.
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override {
    writtenWith = options;
    writeOpenTag(stream, depth, "test");
    writeUIDAndName(stream, depth + 1);
    if (writeFailure == Failure::zorvan) throw ZorvanException(String("Failed to write mesh 'x'"));
    if (writeFailure == Failure::other) throw std::runtime_error("lower level");
    writeCloseTag(stream, depth, "test");
  }
  // An entry reads kind:name:path:directory, for example "3:A:scene.zvs:" when the directory is
  // empty. It is logged before the throw, so a failed visit still shows. failBind acts in the
  // binding pass alone, which lets the loading pass before it finish.
  void doVisit(NodeVisitor& visitor) override {
    if (log_)
      log_->push_back(std::to_string(visitor.kind) + ":" + getName().toStdString() + ":" +
                      visitor.scenePath.toStdString() + ":" + visitor.sceneDirectory.toStdString());
    if (visitor.kind == VISIT_BIND_UIDS && failBind) throw ZorvanException(String("bind failed"));
  }
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override { return target.get() == node; }
  Vector<uint32_t> getDependencyUIDs() const override { return Vector<uint32_t>(); }
  bool doIsEqual(const SceneNode& other) const override { return SceneNode::doIsEqual(other); }

  Reference<SceneNode> target;
  Failure writeFailure = Failure::none;
  bool failBind = false;
  // Mutable because writeXML is const. It holds the options of the latest write, so a second save
  // overwrites those of the first.
  mutable WriteOptions writtenWith;

 private:
  int32_t type_;
  std::vector<std::string>* log_;
};

Reference<TestNode> node(const std::string& name, int32_t type = NODE_TYPE_SPHERE,
                         std::vector<std::string>* log = nullptr) {
  return Reference<TestNode>(new TestNode(name, type, log));
}

// The uid has to be set before addChild, because a root gives a node without one its next number
// and enters it in the lookup table under that number.
Reference<TestNode> nodeWithUID(const std::string& name, uint32_t uid, std::vector<std::string>* log = nullptr) {
  Reference<TestNode> n = node(name, NODE_TYPE_SPHERE, log);
  n->setUID(uid);
  return n;
}

using testsupport::readFile;

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so callers can read or replace it at once.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The names come back as a set because readdir promises no order. A folder that cannot be opened
// gives an empty set, the same answer as an empty folder.
std::set<std::string> entriesOf(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
    closedir(d);
  }
  return names;
}

class SceneNodeRootFiles : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Must stay declared before dir_: members are initialised in the order of declaration, and dir_
  // takes its value from folder_.path().
  testsupport::TemporaryFolder folder_{"zv_scene_root"};
  const std::string dir_ = folder_.path();
};

// The root itself has uid 0, so the first number it hands out is 1. A call to getNewUID uses up a
// number even if no node takes it.
TEST(SceneNodeRoot, NewRoot) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  EXPECT_EQ(root->getType(), NODE_TYPE_ROOT);
  EXPECT_EQ(root->getName().toStdString(), "Scene");
  EXPECT_EQ(root->getUID(), 0u);
  EXPECT_FALSE(root->isFinalised());
  EXPECT_EQ(root->getNewUID(), 1u);
  EXPECT_EQ(root->getNewUID(), 2u);
}

// clone reports through stdout and a null reference instead of throwing, so a caller has to check
// the result. The capture starts just before the call so that only the output of clone is
// compared.
TEST(SceneNodeRoot, CloneIsNotSupported) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  testing::internal::CaptureStdout();
  Reference<SceneNode> copy = root->clone();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "SceneNodeRoot::clone() not yet implemented\n");
  EXPECT_TRUE(copy.isNull());
}

TEST_F(SceneNodeRootFiles, EmptyDocument) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->writeToFile(String(path("empty.zvs")), false);
  EXPECT_EQ(readFile(path("empty.zvs")), declaration + "<scene>\n</scene>\n");
  EXPECT_EQ(entriesOf(dir_), std::set<std::string>{"empty.zvs"});
}

// Neither node has a uid when it is added, so they get 1 and 2 from the root in the order of the
// calls. The separating newline stands between children and does not follow the last one.
TEST_F(SceneNodeRootFiles, TwoChildrenAreSeparatedByOneEmptyLine) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(Reference<SceneNode>(new SceneNodeMetaData()));
  root->addChild(Reference<SceneNode>(new SceneNodeTonemapping()));
  root->writeToFile(String(path("two.zvs")), true);
  EXPECT_EQ(readFile(path("two.zvs")), declaration +
                                           "<scene>\n"
                                           "\t<metadata>\n"
                                           "\t\t<uid>1</uid>\n"
                                           "\t\t<name>Metadata</name>\n"
                                           "\t\t<exporter></exporter>\n"
                                           "\t\t<author></author>\n"
                                           "\t\t<description></description>\n"
                                           "\t\t<created_date></created_date>\n"
                                           "\t\t<platform></platform>\n"
                                           "\t\t<exporter_specific></exporter_specific>\n"
                                           "\t</metadata>\n"
                                           "\n"
                                           "\t<tonemapping>\n"
                                           "\t\t<uid>2</uid>\n"
                                           "\t\t<name>Tone Mapping</name>\n"
                                           "\t\t<linear>\n"
                                           "\t\t\t<scale>1</scale>\n"
                                           "\t\t</linear>\n"
                                           "\t</tonemapping>\n"
                                           "</scene>\n");
}

TEST_F(SceneNodeRootFiles, OneChildHasNoEmptyLine) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(nodeWithUID("only", 5));
  root->writeToFile(String(path("one.zvs")), false);
  EXPECT_EQ(readFile(path("one.zvs")),
            declaration + "<scene>\n\t<test>\n\t\t<uid>5</uid>\n\t\t<name>only</name>\n\t</test>\n</scene>\n");
}

// Depth 1 puts one tab before the scene tags and two before the children, while the separating
// line stays free of tabs.
TEST(SceneNodeRoot, WriteXMLAtADepthIndentsTheSceneTags) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(nodeWithUID("a", 1));
  root->addChild(nodeWithUID("b", 2));
  std::string expected =
      "\t<scene>\n"
      "\t\t<test>\n\t\t\t<uid>1</uid>\n\t\t\t<name>a</name>\n\t\t</test>\n"
      "\n"
      "\t\t<test>\n\t\t\t<uid>2</uid>\n\t\t\t<name>b</name>\n\t\t</test>\n"
      "\t</scene>\n";
  BufferOStream stream;
  root->writeXML(stream, 1, WriteOptions());
  EXPECT_EQ(stream.buffer().toStdString(), expected);
}

// The path goes into the options as given, its folder part becomes the scene directory, and the
// second argument becomes absolutePaths. The second save, with false, shows that the flag is taken
// anew from each call.
TEST_F(SceneNodeRootFiles, NodesAreWrittenWithTheDocumentsOptions) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> child = node("child");
  root->addChild(child);
  root->writeToFile(String(path("s.zvs")), true);
  EXPECT_EQ(child->writtenWith.scenePath.toStdString(), path("s.zvs"));
  EXPECT_EQ(child->writtenWith.sceneDirectory.toStdString(), dir_);
  EXPECT_TRUE(child->writtenWith.absolutePaths);
  EXPECT_TRUE(child->writtenWith.referencesByUID);

  root->writeToFile(String(path("s.zvs")), false);
  EXPECT_FALSE(child->writtenWith.absolutePaths);
}

// The old text must survive and no partly written file may stay beside it. The good node in front
// of the failing one makes sure that a complete element has been produced before the failure.
TEST_F(SceneNodeRootFiles, FailingNodeLeavesTheExistingSceneIntact) {
  struct Case {
    TestNode::Failure failure;
    const char* message;
  };
  const Case cases[] = {
      {TestNode::Failure::zorvan, "Failed to write mesh 'x'"},
      {TestNode::Failure::other, "An unhandled error has occured."},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so the second case does not depend on the first having kept the
    // file.
    writeFile(path("scene.zvs"), "previous scene");
    Reference<SceneNodeRoot> root(new SceneNodeRoot());
    root->addChild(node("fine"));
    Reference<TestNode> failing = node("failing");
    failing->writeFailure = c.failure;
    root->addChild(failing);

    EXPECT_EQ(messageOf([&] { root->writeToFile(String(path("scene.zvs")), true); }), c.message);
    EXPECT_EQ(readFile(path("scene.zvs")), "previous scene");
    EXPECT_EQ(entriesOf(dir_), std::set<std::string>{"scene.zvs"});
  }
}

// The parent folder has to exist before a save. It is not created on the way, not even when the
// save then fails.
TEST_F(SceneNodeRootFiles, MissingFolderThrowsAndCreatesNothing) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  const std::string target = path("missing/scene.zvs");
  EXPECT_EQ(messageOf([&] { root->writeToFile(String(target), false); }),
            "Failed to open file '" + target + "' for writing: No such file or directory.");
  EXPECT_FALSE(FileUtils::fileExists(path("missing")));
  EXPECT_TRUE(entriesOf(dir_).empty());
}

// Only a regular file is replaced: a folder, a FIFO, a socket or a link to a FIFO at the target is refused as an
// open failure and stays what it was.
TEST_F(SceneNodeRootFiles, TargetThatIsNoRegularFileIsRefusedAndStays) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  for (const NonRegularKind& kind : nonRegularKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string target = path(std::string(kind.name) + ".zvs");
    makeNonRegular(target, kind.kind);
    // The kind is read before and after the refused save, which would reveal a target that was
    // deleted or swapped for a regular file. The message is compared at its start and end, leaving
    // the text between them open.
    const std::string before = kindAt(target);
    const std::string message = messageOf([&] { root->writeToFile(String(target), false); });
    EXPECT_THAT(message, testing::StartsWith("Failed to open file '" + target + "' for writing: "));
    EXPECT_THAT(message, testing::EndsWith(", not a regular file."));
    EXPECT_EQ(kindAt(target), before);
  }
}

// A symbolic link is followed: the scene goes into the file it names, and the link stays.
TEST_F(SceneNodeRootFiles, SymbolicLinkAtTheTargetIsFollowed) {
  writeFile(path("kept.zvs"), "previous scene");
  // The link text is relative, so it is resolved against the folder of the link and not against
  // the working directory of the test.
  ASSERT_EQ(symlink("kept.zvs", path("link.zvs").c_str()), 0);
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->writeToFile(String(path("link.zvs")), false);
  EXPECT_EQ(kindAt(path("link.zvs")), "symbolic link");
  EXPECT_EQ(readFile(path("kept.zvs")), declaration + "<scene>\n</scene>\n");
  EXPECT_EQ(entriesOf(dir_), (std::set<std::string>{"kept.zvs", "link.zvs"}));
}

// O_EXCL makes the open succeed only if it creates the file, so success proves that the folder can
// be written. The probe is removed again because the tests compare the folder's full listing.
bool canCreateFileIn(const std::string& dir) {
  const std::string probe = dir + "/probe";
  const int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (file < 0) return false;
  close(file);
  unlink(probe.c_str());
  return true;
}

TEST_F(SceneNodeRootFiles, ReadOnlyFolderThrowsAndLeavesTheExistingSceneIntact) {
  writeFile(path("scene.zvs"), "previous scene");
  // Mode 0500 lets the owner list and enter the folder but not create, rename or delete entries.
  // The scene file keeps its own mode, so it is the folder that causes the refusal, for the
  // existing name as well as for the new one.
  ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
  // A process holding these capabilities, as root usually does, passes over permission bits, and
  // the save would succeed. The next line tests the real effect and skips the test where the
  // folder can still be written.
  const testsupport::ScopedWithoutCapabilities asOrdinaryUser({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER});
  if (canCreateFileIn(dir_)) GTEST_SKIP() << "this process may write into read-only folders";

  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->addChild(node("n"));
  EXPECT_EQ(messageOf([&] { root->writeToFile(String(path("scene.zvs")), false); }),
            "Failed to open file '" + path("scene.zvs") + "' for writing: Permission denied.");
  EXPECT_EQ(messageOf([&] { root->writeToFile(String(path("new.zvs")), false); }),
            "Failed to open file '" + path("new.zvs") + "' for writing: Permission denied.");
  EXPECT_EQ(readFile(path("scene.zvs")), "previous scene");
  EXPECT_EQ(entriesOf(dir_), std::set<std::string>{"scene.zvs"});
}

using testsupport::ScopedFileSizeLimit;

TEST_F(SceneNodeRootFiles, FailedWriteThrowsAndLeavesTheExistingSceneIntact) {
  const std::string previous(4096, 'p');
  writeFile(path("scene.zvs"), previous);
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  // A scene without children has 56 bytes and would fit under the limit of 100, so the write would
  // succeed. The render settings make the document long enough to fail.
  root->addChild(Reference<SceneNode>(SceneNodeRenderSettings::getDefaults()));
  std::string message;
  {
    // The limit applies to the whole process, so the block ends it before the checks run and may
    // have output of their own to write. That is why message is declared outside.
    ScopedFileSizeLimit limit(100);
    message = messageOf([&] { root->writeToFile(String(path("scene.zvs")), false); });
  }
  EXPECT_EQ(message, "Error while writing to '" + path("scene.zvs") + "': File too large.");
  EXPECT_EQ(readFile(path("scene.zvs")), previous);
  EXPECT_EQ(entriesOf(dir_), std::set<std::string>{"scene.zvs"});
}

TEST_F(SceneNodeRootFiles, RewriteReplacesTheWholeFile) {
  // 10000 old bytes against 56 new ones: writing over the start without cutting the rest would
  // leave 9944 of them behind.
  writeFile(path("scene.zvs"), std::string(10000, 'x'));
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->writeToFile(String(path("scene.zvs")), false);
  EXPECT_EQ(readFile(path("scene.zvs")), declaration + "<scene>\n</scene>\n");
}

// The get functions return a Reference and the find functions a plain pointer to the same node.
// Both give null while no child has the type, so callers must test the result.
TEST(SceneNodeRoot, GettersReturnTheFirstNodeOfEachKind) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  EXPECT_TRUE(root->getRenderSettings().isNull());
  EXPECT_TRUE(root->getTonemapping().isNull());
  EXPECT_TRUE(root->getMetaData().isNull());
  EXPECT_TRUE(root->getCamera<TestNode>().isNull());
  EXPECT_EQ(root->findRenderSettings(), nullptr);

  // The second camera, like the second render settings further down, shows that the child added
  // first wins. The lookup goes by type code, and the template argument names the class the caller
  // expects behind it.
  Reference<TestNode> firstCamera = node("cam1", NODE_TYPE_CAMERA), secondCamera = node("cam2", NODE_TYPE_CAMERA);
  Reference<TestNode> background = node("bg", NODE_TYPE_BACKGROUND_SETTINGS);
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  Reference<SceneNodeTonemapping> tonemapping(new SceneNodeTonemapping());
  Reference<SceneNodeMetaData> metadata(new SceneNodeMetaData());
  root->addChild(metadata);
  root->addChild(firstCamera);
  root->addChild(secondCamera);
  root->addChild(settings);
  root->addChild(Reference<SceneNode>(new SceneNodeRenderSettings()));
  root->addChild(tonemapping);
  root->addChild(background);

  EXPECT_EQ(root->getCamera<TestNode>().get(), firstCamera.get());
  EXPECT_EQ(root->findCamera<TestNode>(), firstCamera.get());
  EXPECT_EQ(root->getBackgroundSettings<TestNode>().get(), background.get());
  EXPECT_EQ(root->getRenderSettings().get(), settings.get());
  EXPECT_EQ(root->findRenderSettings(), settings.get());
  EXPECT_EQ(root->getTonemapping().get(), tonemapping.get());
  EXPECT_EQ(root->getMetaData().get(), metadata.get());
}

TEST(SceneNodeRoot, MaterialsAndMediaAreAppended) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> m1 = node("m1", NODE_TYPE_MATERIAL), m2 = node("m2", NODE_TYPE_MATERIAL);
  Reference<TestNode> medium = node("medium", NODE_TYPE_MEDIUM);
  root->addChild(m1);
  root->addChild(medium);
  root->addChild(m2);

  Vector<Reference<SceneNode>> found;
  // The vector starts with one entry to show that getMaterials appends and does not clear, so a
  // caller reusing a vector has to empty it first. The materials follow in child order, with the
  // medium between them left out.
  Reference<TestNode> already = node("already");
  found.push_back(already);
  root->getMaterials(found);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].get(), already.get());
  EXPECT_EQ(found[1].get(), m1.get());
  EXPECT_EQ(found[2].get(), m2.get());

  Vector<Reference<SceneNode>> media;
  root->getMedia(media);
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].get(), medium.get());
}

TEST(SceneNodeRoot, ClearChangedFlagsUpToASerial) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> early = node("early"), late = node("late");
  root->addChild(early);
  root->addChild(late);
  early->markUpdated();
  late->markUpdated();
  early->setFlags(1);
  late->setFlags(1);
  // early carries serial 1 and late serial 2, so the bound is 1. It is inclusive: the flags at
  // serial 1 are cleared, while those of the node marked later survive.
  root->clearChangedFlagsUpTo(early->getUpdateSerial());
  EXPECT_EQ(early->getFlags(), 0);
  EXPECT_EQ(late->getFlags(), 1);
}

// All three nodes see the loading pass, kind 3, before one of them sees the binding pass, kind 0.
// Within a pass A1 comes straight after its parent A. The binding visitor carries no paths, so a
// node can read them only while loading.
TEST(SceneNodeRoot, FinaliseLoadsEverythingBeforeBindingAnything) {
  std::vector<std::string> log;
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("A", NODE_TYPE_SPHERE, &log), a1 = node("A1", NODE_TYPE_SPHERE, &log),
                      b = node("B", NODE_TYPE_SPHERE, &log);
  root->addChild(a);
  a->addChild(a1);
  root->addChild(b);

  root->finalise(String("/scenes/s1/scene.zvs"));
  EXPECT_TRUE(root->isFinalised());
  EXPECT_EQ(log, (std::vector<std::string>{
                     "3:A:/scenes/s1/scene.zvs:/scenes/s1",
                     "3:A1:/scenes/s1/scene.zvs:/scenes/s1",
                     "3:B:/scenes/s1/scene.zvs:/scenes/s1",
                     "0:A::",
                     "0:A1::",
                     "0:B::",
                 }));
}

// Loading reaches both nodes, then A fails to bind and B is not bound at all. The root may count
// as finalised only after both passes have succeeded. The path has no folder part, which leaves
// the directory empty.
TEST(SceneNodeRoot, FailedBindLeavesTheRootUnfinalised) {
  std::vector<std::string> log;
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("A", NODE_TYPE_MODEL, &log), b = node("B", NODE_TYPE_MODEL, &log);
  a->failBind = true;
  root->addChild(a);
  root->addChild(b);
  EXPECT_EQ(messageOf([&] { root->finalise(String("scene.zvs")); }), "bind failed");
  EXPECT_FALSE(root->isFinalised());
  EXPECT_EQ(log, (std::vector<std::string>{"3:A:scene.zvs:", "3:B:scene.zvs:", "0:A::"}));
}

TEST(SceneNodeRoot, MergeNodesReplacesAppendsAndDrops) {
  std::vector<std::string> log;
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<TestNode> a = node("A", NODE_TYPE_SPHERE, &log), b = node("B", NODE_TYPE_SPHERE, &log);
  root->addChild(a);
  root->addChild(b);
  b->target = a;

  // A and B hold uids 1 and 2 by now. Uid 1 replaces A in its place, 10 is free and gets appended,
  // 0 belongs to the root and is dropped, the node without a uid is appended with a new one, and
  // the second 10 is dropped because the first has taken it.
  Reference<TestNode> newA = nodeWithUID("A'", 1, &log);
  Reference<TestNode> fresh = nodeWithUID("C", 10, &log);
  Reference<TestNode> rootUID = nodeWithUID("Z", 0, &log);
  Reference<TestNode> noUID = node("N", NODE_TYPE_SPHERE, &log);
  Reference<TestNode> sameFresh = nodeWithUID("C2", 10, &log);
  Vector<Reference<SceneNode>> nodes;
  for (const Reference<TestNode>& n : {newA, fresh, rootUID, noUID, sameFresh}) nodes.push_back(n);

  root->mergeNodes(nodes);

  const Vector<Reference<SceneNode>>& children = root->getChildren();
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(children[0].get(), newA.get());
  EXPECT_EQ(children[1].get(), b.get());
  EXPECT_EQ(children[2].get(), fresh.get());
  EXPECT_EQ(children[3].get(), noUID.get());
  EXPECT_EQ(newA->getParent(), root.get());
  // Appending uid 10 moved the counter from 2 to 10, so the node without a uid, which comes later
  // in the list, gets 11 and not 3.
  EXPECT_EQ(noUID->getUID(), 11u);
  EXPECT_EQ(root->findNodeByUID(10), fresh.get());
  EXPECT_EQ(b->target.get(), newA.get());
  EXPECT_EQ(sameFresh->getParent(), nullptr);
  EXPECT_EQ(rootUID->getParent(), nullptr);
  // Only the replacement and the kept child are remapped. The appended nodes do not appear in the
  // log, so references they hold are left as they came.
  EXPECT_EQ(log, (std::vector<std::string>{"remap:A'", "remap:B"}));
}

TEST(SceneNodeRoot, EqualityIsUIDAndNameAndChildren) {
  Reference<SceneNodeRoot> left(new SceneNodeRoot()), right(new SceneNodeRoot());
  EXPECT_TRUE(left->isEqual(*right));
  left->addChild(Reference<SceneNode>(new SceneNodeMetaData()));
  EXPECT_FALSE(left->isEqual(*right));
  // Each root counts its uids on its own, so both metadata nodes get uid 1 and the trees match
  // again.
  right->addChild(Reference<SceneNode>(new SceneNodeMetaData()));
  EXPECT_TRUE(left->isEqual(*right));
}

}  // namespace
}  // namespace Zorvan
