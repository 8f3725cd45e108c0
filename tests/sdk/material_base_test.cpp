/*
 * Tests what the material base class, MaterialNodeReference and MaterialHolderNode do together
 * when a scene is written as XML or walked by a NodeVisitor. ProbeMaterial stands in for a
 * composite kind: it owns one channel and one reference to another material node, and records the
 * passes that reach it. The fixture puts two probes, a diffuse material and a metadata node under
 * one root, and the tests then run gather, update, bind and offset passes over that tree.
 * References start as stored uids and gain a node pointer in the bind pass; after that the node's
 * own uid and dependencies are what they report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material_test_support.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/Material.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/material/Spectrum.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/FailureText.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// The bind call appends the uid it looked for, so the expected messages are built as this prefix
// plus a number.
const char* const probeNotFound = "Failed to find probe material with UID ";

// A kind with one channel and one reference to another material node, the shape of the composite kinds.
class ProbeMaterial : public Material {
 public:
  String getTypeName() const override { return String("probe"); }
  int32_t getType() const override { return 99; }
  // The base class has already handled textures and the shared shader info when this runs. The
  // reference needs action in two passes only: binding, which searches from the owner and
  // therefore needs it to be in a scene, and offsetting, which shifts the stored uid.
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override {
    visitedKinds.push_back(visitor.kind);
    visitParam(albedo, visitor, owner);
    if (visitor.kind == VISIT_BIND_UIDS)
      other.bind(owner, NODE_TYPE_MATERIAL, probeNotFound, REFERENCED_NODE_NOT_MATERIAL);
    else if (visitor.kind == VISIT_OFFSET_UIDS)
      other.offsetStoredUID(visitor.uidOffset);
  }
  bool referencesNode(const SceneNode* node) const override { return other.references(node); }
  // Lists what the referenced node depends on before the node itself, so dependencies precede
  // their users. An unbound reference has no node to ask and contributes just its stored uid.
  Vector<uint32_t> getDependencyUIDs() const override {
    Vector<uint32_t> uids;
    other.appendNodeDependencyUIDs(uids);
    uids.push_back(other.getUID());
    return uids;
  }
  bool hasDisplacement() const override { return false; }
  // The channel writer indents its element one level below the depth it is given, so albedo and
  // the reference, written at depth + 1, line up. An unset albedo writes nothing.
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override {
    writeWavelengthDependentParamElement(stream, depth, "albedo", albedo);
    if (options.referencesByUID)
      writeUIntElement(stream, depth + 1, "other_uid", other.getUID());
    else
      writeStringElement(stream, depth + 1, "other_name", other.node ? other.node->getName() : String());
  }

  // Null until a test sets it; the passes and the XML writer accept that.
  Reference<WavelengthDependentParam> albedo;
  MaterialNodeReference other;
  // Gets one entry per doVisit call, in order, so a test can tell which passes arrived and that
  // none came twice.
  std::vector<int32_t> visitedKinds;
};

// A null include leaves the include list empty; an empty code string with an include describes a
// shader info that matters for its dependency alone.
Reference<ShaderInfo> shaderInfo(const char* code, const char* include) {
  Reference<ShaderInfo> info(new ShaderInfo());
  info->code = String(code);
  if (include) info->includes.push_back(String(include));
  return info;
}

Texture texture(const char* path) {
  Texture t;
  t.path = String(path);
  return t;
}

// Keeps the probe under its concrete type next to the node that holds it as a plain Material, so
// tests can reach the probe's own fields without casting.
struct Holder {
  Reference<ProbeMaterial> probe;
  Reference<MaterialHolderNode> node;
};

Holder probeHolder(const char* name) {
  // The node is built in a second step because it must share the probe just created; both
  // references then point at the same object.
  Holder holder{Reference<ProbeMaterial>(new ProbeMaterial()), Reference<MaterialHolderNode>()};
  holder.node = Reference<MaterialHolderNode>(new MaterialHolderNode(holder.probe));
  holder.node->setName(String(name));
  return holder;
}

TEST(MaterialWriteTest, FramesTheKindElementWithTexturesSharedShaderAndFlags) {
  Holder holder = probeHolder("Probe");
  // The node is not in a scene that would number it, so the uid expected in the XML is set by
  // hand.
  holder.node->setUID(3);
  holder.probe->textures.push_back(texture("a.png"));
  holder.probe->shared_shader_info = shaderInfo("code", "inc.zsl");
  holder.probe->albedo = Reference<WavelengthDependentParam>(
      new ConstantWavelengthDependentParam(Reference<Spectrum>(new UniformSpectrum(0.5))));
  holder.probe->backface_emit = true;
  holder.probe->shadow_catcher = true;

  // The shared shader info's tags stand at the kind element's depth, its content two levels below them.
  const std::string expected =
      "\t<material>\n"
      "\t\t<uid>3</uid>\n"
      "\t\t<name>Probe</name>\n"
      "\t\t<probe>\n"
      "\t\t\t<texture>\n"
      "\t\t\t\t<path>a.png</path>\n"
      "\t\t\t\t<a>0</a>\n"
      "\t\t\t\t<b>1</b>\n"
      "\t\t\t\t<c>0</c>\n"
      "\t\t\t\t<uv_set_index>0</uv_set_index>\n"
      "\t\t\t\t<exponent>2.2</exponent>\n"
      "\t\t\t\t<smooth>false</smooth>\n"
      "\t\t\t</texture>\n"
      "\t\t<shared_shader_info>\n"
      "\t\t\t\t<include>inc.zsl</include>\n"
      "\t\t\t\t<shader><![CDATA[code]]></shader>\n"
      "\t\t</shared_shader_info>\n"
      "\t\t\t<albedo>\n"
      "\t\t\t\t<constant>\n"
      "\t\t\t\t\t<uniform>\n"
      "\t\t\t\t\t\t<value>0.5</value>\n"
      "\t\t\t\t\t</uniform>\n"
      "\t\t\t\t</constant>\n"
      "\t\t\t</albedo>\n"
      "\t\t\t<other_uid>4294967295</other_uid>\n"
      "\t\t</probe>\n"
      "\t\t<backface_emit>true</backface_emit>\n"
      "\t\t<shadow_catcher>true</shadow_catcher>\n"
      "\t</material>\n";
  // The node is written at depth 1 and its kind element at depth 2. The two flags follow the
  // closing kind tag as its siblings, and the unset reference appears as 4294967295, the value of
  // NO_UID.
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { holder.node->writeXML(s, 1, WriteOptions()); }), expected);
}

TEST(MaterialWriteTest, PlainMaterialWritesOnlyItsKindElement) {
  Reference<DiffuseMaterial> diffuse(new DiffuseMaterial());
  const std::string plain =
      "\t\t<diffuse>\n\t\t\t<random_triangle_colours>false</random_triangle_colours>\n"
      "\t\t\t<layer>0</layer>\n\t\t</diffuse>\n";
  // Written without a holder node, the material gives its kind element at depth + 1 and no uid or
  // name.
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { diffuse->writeXML(s, 1, WriteOptions()); }), plain);

  // A shared shader info without parameters, includes or code is left out.
  diffuse->shared_shader_info = Reference<ShaderInfo>(new ShaderInfo());
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { diffuse->writeXML(s, 1, WriteOptions()); }), plain);

  // A false flag produces no element, so the only addition expected below is the one for
  // shadow_catcher.
  diffuse->backface_emit = false;
  diffuse->shadow_catcher = true;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { diffuse->writeXML(s, 1, WriteOptions()); }),
            plain + "\t\t<shadow_catcher>true</shadow_catcher>\n");
}

class MaterialSceneTest : public ::testing::Test {
 protected:
  // The order of the addChild calls decides the uids that the tests use as literals, so a new node
  // belongs at the end.
  void SetUp() override {
    root = Reference<SceneNodeRoot>(new SceneNodeRoot());
    first = probeHolder("First");
    second = probeHolder("Second");
    plain = Reference<MaterialHolderNode>(new MaterialHolderNode(Reference<Material>(new DiffuseMaterial())));
    plain->setName(String("Plain"));
    metadata = Reference<SceneNode>(new SceneNodeMetaData());
    root->addChild(first.node);   // uid 1
    root->addChild(second.node);  // uid 2
    root->addChild(plain);        // uid 3
    root->addChild(metadata);     // uid 4
  }

  // Starts at the root, so every node in the tree is visited; the offset matters only to the
  // VISIT_OFFSET_UIDS pass.
  void runPass(int32_t kind, uint32_t uidOffset = 0) {
    NodeVisitor visitor(kind);
    visitor.uidOffset = uidOffset;
    root->visit(visitor);
  }

  std::string bindFailure() {
    return testsupport::failureText<ZorvanException>([&] { runPass(VISIT_BIND_UIDS); });
  }

  Reference<SceneNodeRoot> root;
  Holder first;
  Holder second;
  Reference<MaterialHolderNode> plain;
  // A node that is not a material, used to make a lookup succeed but fail the type check.
  Reference<SceneNode> metadata;
};

TEST_F(MaterialSceneTest, GatherAppendsTexturesThenSharedShaderThenTheKindsParameters) {
  first.probe->textures.push_back(texture("t1.png"));
  first.probe->textures.push_back(texture("t1.png"));
  first.probe->shared_shader_info = shaderInfo("", "shared.zsl");
  first.probe->albedo =
      Reference<WavelengthDependentParam>(new ShaderWavelengthDependentParam(shaderInfo("c", "albedo.zsl")));

  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  root->visit(gather);
  // The repeated t1.png is listed twice: gathering does not remove duplicates, so 2 textures + 1
  // shared include + 1 albedo include give 4.
  ASSERT_EQ(gather.dependencies.size(), 4u);
  EXPECT_EQ(gather.dependencies[0], "t1.png");
  EXPECT_EQ(gather.dependencies[1], "t1.png");
  EXPECT_EQ(gather.dependencies[2], "shared.zsl");
  EXPECT_EQ(gather.dependencies[3], "albedo.zsl");
  EXPECT_EQ(first.probe->visitedKinds, std::vector<int32_t>{VISIT_GATHER_DEPENDENCIES});
}

TEST_F(MaterialSceneTest, UpdateRewritesEveryPathThroughTheMap) {
  first.probe->textures.push_back(texture("t1.png"));
  first.probe->shared_shader_info = shaderInfo("", "shared.zsl");
  first.probe->albedo =
      Reference<WavelengthDependentParam>(new ShaderWavelengthDependentParam(shaderInfo("c", "albedo.zsl")));

  // The map needs an entry for each path in the scene, since a path without one makes the pass
  // throw.
  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  for (const char* path : {"t1.png", "shared.zsl", "albedo.zsl"})
    update.pathMap.set(String(path), String("deps/") + String(path));
  root->visit(update);
  EXPECT_EQ(first.probe->textures[0].path, "deps/t1.png");
  EXPECT_EQ(first.probe->shared_shader_info->includes[0], "deps/shared.zsl");
  // The cast holds because this test itself assigned a ShaderWavelengthDependentParam to albedo
  // above.
  EXPECT_EQ(static_cast<ShaderWavelengthDependentParam*>(first.probe->albedo.get())->shader_info->includes[0],
            "deps/albedo.zsl");
}

TEST_F(MaterialSceneTest, UpdateStopsAtTheFirstMissingTexturePath) {
  first.probe->textures.push_back(texture("a.png"));
  first.probe->textures.push_back(texture("b.png"));
  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  update.pathMap.set(String("a.png"), String("/new/a.png"));
  try {
    root->visit(update);
    ADD_FAILURE() << "no exception";
  } catch (const ZorvanException& e) {
    EXPECT_EQ(e.message, "While updating dependencies: Missing mapping for old path 'b.png'.");
  }
  // The path rewritten before the failure keeps its new value: the update is not rolled back, so
  // after an exception the scene can hold a mix of old and new paths.
  EXPECT_EQ(first.probe->textures[0].path, "/new/a.png");
  EXPECT_EQ(first.probe->textures[1].path, "b.png");
}

TEST_F(MaterialSceneTest, BindFindsTheReferencedMaterialNode) {
  first.probe->other.uid = 2;
  second.probe->other.uid = 3;
  // Both probes were given valid uids first, because an unset reference would make the bind pass
  // throw.
  root->finalise(String("/tmp/scene.zvs"));
  EXPECT_EQ(first.probe->other.node.get(), second.node.get());
  EXPECT_EQ(second.probe->other.node.get(), plain.get());
  // The load pass, then the bind pass.
  EXPECT_EQ(first.probe->visitedKinds, (std::vector<int32_t>{VISIT_LOAD_EXTERNAL_DATA, VISIT_BIND_UIDS}));

  // Once bound, the node's own uid counts.
  second.node->setUID(20);
  EXPECT_EQ(first.probe->other.getUID(), 20u);
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { first.probe->doWriteXML(s, 0, WriteOptions()); }),
            "\t<other_uid>20</other_uid>\n");
  WriteOptions byName;
  // With this option off, the reference is written as the bound node's name, which is how "Second"
  // gets into the output.
  byName.referencesByUID = false;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { first.probe->doWriteXML(s, 0, byName); }),
            "\t<other_name>Second</other_name>\n");
}

TEST_F(MaterialSceneTest, BindFailures) {
  struct Case {
    const char* label;
    uint32_t uid;
    uint32_t rootUID;
    std::string message;
  };
  const Case cases[] = {
      {"missing uid", 42, 0, std::string(probeNotFound) + "42"},
      {"node of another type", 4, 0, REFERENCED_NODE_NOT_MATERIAL},
      // An unset reference is looked up like any uid: a root of uid 0 has no node "none" ...
      {"unset under exported root", SceneNode::NO_UID, 0, std::string(probeNotFound) + "4294967295"},
      // ... while a root whose uid was never set is found itself, and is no material node.
      {"unset under unnumbered root", SceneNode::NO_UID, SceneNode::NO_UID, REFERENCED_NODE_NOT_MATERIAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The root's own uid takes part in the lookup, so it decides whether an unset reference finds
    // nothing or finds the root itself.
    root->setUID(c.rootUID);
    // Starts each case with a fresh reference, as a bound one would be skipped by the pass.
    first.probe->other = MaterialNodeReference();
    first.probe->other.uid = c.uid;
    EXPECT_EQ(bindFailure(), c.message);
    // A node of the wrong type is found but must not be kept, so the reference stays unbound after
    // either kind of failure.
    EXPECT_FALSE(first.probe->other.isBound());
  }
}

TEST_F(MaterialSceneTest, BoundReferenceIsNotResolvedAgain) {
  // No node has uid 42, so the pass would throw if it looked up this reference despite its node
  // being set.
  first.probe->other.uid = 42;
  first.probe->other.node = Reference<SceneNode>(plain.get());
  // The second probe needs a valid uid as well, or its unset reference would stop the pass.
  second.probe->other.uid = 3;
  runPass(VISIT_BIND_UIDS);
  EXPECT_EQ(first.probe->other.node.get(), plain.get());
  EXPECT_EQ(second.probe->other.node.get(), plain.get());
}

TEST(MaterialBindTest, OwnerOutsideAnySceneFindsNothing) {
  Holder lone = probeHolder("Lone");
  lone.probe->other.uid = 1;
  NodeVisitor bind(VISIT_BIND_UIDS);
  try {
    lone.node->visit(bind);
    ADD_FAILURE() << "no exception";
  } catch (const ZorvanException& e) {
    EXPECT_EQ(e.message, std::string(probeNotFound) + "1");
  }

  MaterialNodeReference reference;
  reference.uid = 1;
  // A null owner ends in the same exception type as an owner without a scene, not in a null
  // dereference.
  EXPECT_THROW(reference.bind(nullptr, NODE_TYPE_MATERIAL, probeNotFound, REFERENCED_NODE_NOT_MATERIAL),
               ZorvanException);
}

TEST_F(MaterialSceneTest, OffsetMovesStoredUIDsButNotNone) {
  first.probe->other.uid = 5;
  runPass(VISIT_OFFSET_UIDS, 10);
  EXPECT_EQ(first.probe->other.uid, 15u);
  // Adding 10 to NO_UID would wrap 4294967295 round to 9 and turn an unset reference into one that
  // names a node.
  EXPECT_EQ(second.probe->other.uid, SceneNode::NO_UID);
  EXPECT_EQ(first.node->getUID(), 11u);

  // A bound node is left to the tree walk.
  second.probe->other.uid = 3;
  second.probe->other.node = Reference<SceneNode>(plain.get());
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 100;
  // Visits this one node instead of running the pass from the root, so a change to plain's uid
  // could come only through the reference. It stays at 13, the original 3 plus the 10 from the
  // first pass, while the stored uid goes from 3 to 103.
  second.node->doVisit(offset);
  EXPECT_EQ(second.probe->other.uid, 103u);
  EXPECT_EQ(plain->getUID(), 13u);
}

TEST_F(MaterialSceneTest, ReferencesAndDependencyUIDsFollowChains) {
  first.probe->other.uid = 2;
  second.probe->other.uid = 3;
  // Unbound references report their stored uids.
  const Vector<uint32_t> unbound = first.node->getDependencyUIDs();
  ASSERT_EQ(unbound.size(), 1u);
  EXPECT_EQ(unbound[0], 2u);
  // The stored uid already matches the second node, but the check follows bound node pointers, so
  // it is false before the bind pass.
  EXPECT_FALSE(first.node->referencesNode(second.node.get()));

  runPass(VISIT_BIND_UIDS);
  const Vector<uint32_t> uids = first.node->getDependencyUIDs();
  ASSERT_EQ(uids.size(), 2u);
  EXPECT_EQ(uids[0], 3u);  // what the referenced node depends on comes first
  EXPECT_EQ(uids[1], 2u);

  EXPECT_TRUE(first.node->referencesNode(second.node.get()));
  EXPECT_TRUE(first.node->referencesNode(plain.get()));  // through the second material
  EXPECT_FALSE(first.node->referencesNode(metadata.get()));
  // References are followed in one direction only: the first material reaches the plain one, not
  // the other way round.
  EXPECT_FALSE(plain->referencesNode(first.node.get()));
}

TEST(MaterialBaseTest, DefaultsOfTheBase) {
  const DiffuseMaterial diffuse;
  EXPECT_TRUE(diffuse.name.empty());
  EXPECT_TRUE(diffuse.textures.empty());
  EXPECT_FALSE(diffuse.shared_shader_info);
  EXPECT_FALSE(diffuse.backface_emit);
  EXPECT_FALSE(diffuse.shadow_catcher);
  // The object lives on the stack and no Reference has been made to it, so the count is still at
  // its starting value.
  EXPECT_EQ(diffuse.getRefCount(), 0);
  EXPECT_FALSE(diffuse.referencesNode(nullptr));
  EXPECT_TRUE(diffuse.getDependencyUIDs().empty());
}

}  // namespace
}  // namespace Zorvan
