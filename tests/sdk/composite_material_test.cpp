/*
 * Exercises materials built from other materials: blend, sum, coating and double-sided thin. A
 * composite refers to another material by a stored uid, by a bound node, or both; the bind pass
 * looks the uid up in the scene and fills in the node. Writing, layer and displacement queries,
 * dependency lists and most passes then work through the bound nodes, so tests either bind by a
 * visitor or set the node directly. Failures are compared by exact message, and so is the text
 * already written when one occurs. Since bound nodes are followed recursively, the last tests
 * cover loops.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/SumMaterial.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// Written as text this marker appears as 4294967295 in the expected elements below.
constexpr uint32_t none = SceneNode::NO_UID;

// The material's whole element as its material node writes it at depth 0.
std::string elementOf(const Material& material, bool byUID = true) {
  // The flag picks between uid and name elements for bound references; what happens to an unbound
  // one differs by material kind, as the tests below show.
  WriteOptions options;
  options.referencesByUID = byUID;
  return testsupport::writtenText([&](OStream& stream) { material.writeXML(stream, 0, options); });
}

// A scene of material nodes added in order (uids 1, 2, ...).
class CompositeTest : public ::testing::Test {
 protected:
  // Adding the node to the root is what gives it its uid, so the order of add calls in a test
  // decides the numbers it expects.
  Reference<SceneNodeMaterial> add(const Reference<Material>& material, const char* name) {
    Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
    node->material = material;
    node->setName(String(name));
    root_->addChild(node);
    return node;
  }
  // The layer feeds the getMaxLayerIndex checks, and a constant displacement of 1 is enough to
  // make hasDisplacement true.
  Reference<SceneNodeMaterial> addDiffuse(const char* name, uint32_t layer = 0, bool displaced = false) {
    Reference<DiffuseMaterial> diffuse(new DiffuseMaterial());
    diffuse->layer = layer;
    if (displaced) diffuse->displacement = Reference<DisplacementParam>(new ConstantDisplacementParam(1));
    return add(diffuse, name);
  }
  // Visits from the root, so every material node in the scene is bound in one pass. Tests that
  // call doVisit on an owner node start at that node instead.
  void bindAll() {
    NodeVisitor binder(VISIT_BIND_UIDS);
    root_->visit(binder);
  }

  Reference<SceneNodeRoot> root_{new SceneNodeRoot()};
};

// The part of a blend element that follows its references, for a blend with default settings.
// Tests put the opening tag and any reference lines in front of it.
const char* const defaultBlendTail =
    "\t\t<blend>\n"
    "\t\t\t<constant>\n"
    "\t\t\t\t0.5\n"
    "\t\t\t</constant>\n"
    "\t\t</blend>\n"
    "\t\t<step_blend>false</step_blend>\n"
    "\t</blend>\n";

TEST_F(CompositeTest, BlendWritesItsBoundSidesByUidOrByName) {
  Reference<BlendMaterial> blend(new BlendMaterial());
  blend->a.node = addDiffuse("Wood");
  blend->b.node = addDiffuse("Steel");

  EXPECT_EQ(elementOf(*blend, true), std::string("\t<blend>\n"
                                                 "\t\t<a_mat_uid>1</a_mat_uid>\n"
                                                 "\t\t<b_mat_uid>2</b_mat_uid>\n") +
                                         defaultBlendTail);
  EXPECT_EQ(elementOf(*blend, false), std::string("\t<blend>\n"
                                                  "\t\t<a_name>Wood</a_name>\n"
                                                  "\t\t<b_name>Steel</b_name>\n") +
                                          defaultBlendTail);
}

// A blend without bound nodes leaves its reference elements out in both modes, even with a uid
// stored. Coating and double-sided thin differ: in uid mode they write the uid of an unbound
// reference.
TEST_F(CompositeTest, UnboundBlendWritesNoReferencesAndDependsOnTwoUnsetUids) {
  Reference<BlendMaterial> blend(new BlendMaterial());
  blend->a.uid = 7;  // stored uids are not written while unbound
  EXPECT_EQ(elementOf(*blend, true), std::string("\t<blend>\n") + defaultBlendTail);
  EXPECT_EQ(elementOf(*blend, false), std::string("\t<blend>\n") + defaultBlendTail);
  blend->a.uid = none;
  EXPECT_EQ(listOf(blend->getDependencyUIDs()), (std::vector<uint32_t>{none, none}));
}

// The unbound side must be skipped rather than followed. One blend binds A and the other binds B,
// so both null cases are covered: layers 3 and 1 come from the bound side alone.
TEST_F(CompositeTest, BlendWithOneSideBoundAsksOnlyThatSide) {
  Reference<BlendMaterial> blend(new BlendMaterial());
  blend->a.node = addDiffuse("Lit", 3, true);
  EXPECT_EQ(blend->getMaxLayerIndex(), 3u);
  EXPECT_TRUE(blend->hasDisplacement());

  Reference<BlendMaterial> flat(new BlendMaterial());
  flat->b.node = addDiffuse("Flat", 1, false);
  EXPECT_EQ(flat->getMaxLayerIndex(), 1u);
  EXPECT_FALSE(flat->hasDisplacement());
}

// The wording differs by kind: blend and double-sided thin put their class name first, sum gives
// just the uid, and a node of the wrong type is reported with neither.
TEST_F(CompositeTest, BindingFailuresNameTheKindAndTheUid) {
  const Reference<SceneNode> medium(new SceneNodeMedium());
  root_->addChild(medium);  // uid 1

  // The material is built by a function so that nodes it needs are added to the scene when its
  // case runs, not while the table is being set up.
  struct Case {
    const char* what;
    std::function<Reference<Material>()> make;
    std::string message;
  };
  const Case cases[] = {
      {"blend A absent (B is not looked at)",
       [] {
         Reference<BlendMaterial> blend(new BlendMaterial());
         blend->a.uid = 12;
         blend->b.uid = 13;
         return Reference<Material>(blend);
       },
       "BlendMaterial: Failed to find material for UID 12"},
      {"blend B names a medium",
       [this] {
         Reference<BlendMaterial> blend(new BlendMaterial());
         // A is bound already, so the lookup moves on to B, whose uid 1 is the medium added above:
         // a node is found, but it is not a material node.
         blend->a.node = addDiffuse("A");
         blend->b.uid = 1;
         return Reference<Material>(blend);
       },
       "Referenced node did not have type SceneNodeMaterial"},
      {"sum summand absent",
       [] {
         Reference<SumMaterial> sum(new SumMaterial());
         sum->material_nodes.push_back(Reference<SceneNode>());
         sum->material_uids.push_back(40);
         return Reference<Material>(sum);
       },
       "Failed to find material for UID 40"},
      {"double-sided thin back absent",
       [this] {
         Reference<DoubleSidedThinMaterial> thin(new DoubleSidedThinMaterial());
         thin->front.node = addDiffuse("Front");
         thin->back.uid = 77;
         return Reference<Material>(thin);
       },
       "DoubleSidedThinMaterial: Failed to find material for UID 77"},
  };
  // Nodes made by earlier cases stay in the scene, and only the owner is removed. The whole run
  // adds seven nodes at most, so uids 12, 40 and 77 stay unused and the lookups must fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reference<Material> material = c.make();
    const Reference<SceneNodeMaterial> owner = add(material, "Owner");
    NodeVisitor binder(VISIT_BIND_UIDS);
    EXPECT_EQ(messageOf([&] { owner->doVisit(binder); }), c.message);
    root_->removeChild(owner);
  }
}

// The number in brackets is the uid of the node that owns the coating, set to 9 before the node
// joins the scene; 42 is the uid that could not be found.
TEST_F(CompositeTest, CoatingOwnedByNodeNineNamesThatNodeInItsBindingFailure) {
  Reference<CoatingMaterial> coating(new CoatingMaterial());
  coating->substrate.uid = 42;
  Reference<SceneNodeMaterial> owner(new SceneNodeMaterial());
  owner->material = coating;
  owner->setUID(9);
  root_->addChild(owner);
  NodeVisitor binder(VISIT_BIND_UIDS);
  EXPECT_EQ(messageOf([&] { owner->doVisit(binder); }),
            "CoatingMaterial (id 9): Failed to find substrate material for UID 42");
}

// Nodes and weights are paired by index. With two nodes and one weight the count check fails
// first, and the empty stream proves that it runs before any output.
TEST_F(CompositeTest, SumRefusesMismatchedListsBeforeWritingAnything) {
  Reference<SumMaterial> sum(new SumMaterial());
  sum->material_nodes.push_back(addDiffuse("A"));
  sum->material_nodes.push_back(addDiffuse("B"));
  sum->weights.push_back(Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(1)));

  BufferOStream stream;
  EXPECT_EQ(messageOf([&] { sum->doWriteXML(stream, 0, WriteOptions()); }), "num materials != num weights.");
  EXPECT_EQ(stream.buffer().toStdString(), "");
}

// Two nodes and two weights pass the count check, so the null is noticed only when its turn comes.
// The first summand is complete by then and the second stops after its mat_uid line, leaving an
// open mat element. The caller must discard the stream after such a failure.
TEST_F(CompositeTest, SumWithNullSecondWeightStopsInsideTheSecondSummand) {
  Reference<SumMaterial> sum(new SumMaterial());
  sum->material_nodes.push_back(addDiffuse("A"));
  sum->material_nodes.push_back(addDiffuse("B"));
  sum->weights.push_back(Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(0.25)));
  sum->weights.push_back(Reference<WavelengthIndependentParam>());

  BufferOStream stream;
  EXPECT_EQ(messageOf([&] { sum->doWriteXML(stream, 0, WriteOptions()); }), "Weight was null.");
  EXPECT_EQ(stream.buffer().toStdString(),
            "\t<mat>\n"
            "\t\t<mat_uid>1</mat_uid>\n"
            "\t<weight>\n"
            "\t\t\t<constant>0.25</constant>\n"
            "\t</weight>\n"
            "\t</mat>\n"
            "\t<mat>\n"
            "\t\t<mat_uid>2</mat_uid>\n");
}

// A uid belongs to the summand at the same index. Uid 2 at index 0 therefore binds the first
// summand to Seven, and the second has no entry at index 1 and throws. The earlier binding is
// kept; a failed pass rolls nothing back.
TEST_F(CompositeTest, SumBindsSummandsInOrderUntilOneHasNoUid) {
  addDiffuse("Six");    // uid 1
  addDiffuse("Seven");  // uid 2
  Reference<SumMaterial> sum(new SumMaterial());
  sum->material_nodes.push_back(Reference<SceneNode>());
  sum->material_nodes.push_back(Reference<SceneNode>());
  sum->material_uids.push_back(2);
  const Reference<SceneNodeMaterial> owner = add(sum, "Sum");

  NodeVisitor binder(VISIT_BIND_UIDS);
  EXPECT_EQ(messageOf([&] { owner->doVisit(binder); }), "Material was NULL and no mat_uid with same index.");
  ASSERT_TRUE(sum->material_nodes[0].nonNull());
  EXPECT_EQ(sum->material_nodes[0]->getName(), "Seven");
  EXPECT_TRUE(sum->material_nodes[1].isNull());
}

// Name mode applies to summands with a node. The second has none to take a name from, so its
// stored uid 8 is written as it is, without checking that such a node exists. The unset uid next
// to Gold does no harm because the bound node wins.
TEST_F(CompositeTest, SumWritesBoundSummandsByNameAndUnboundOnesByStoredUid) {
  Reference<SumMaterial> sum(new SumMaterial());
  sum->material_nodes.push_back(addDiffuse("Gold"));
  sum->material_nodes.push_back(Reference<SceneNode>());
  sum->material_uids.push_back(none);
  sum->material_uids.push_back(8);
  for (double w : {0.7, 0.3})
    sum->weights.push_back(Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(w)));

  EXPECT_EQ(elementOf(*sum, false),
            "\t<sum>\n"
            "\t\t<mat>\n"
            "\t\t\t<mat_name>Gold</mat_name>\n"
            "\t\t<weight>\n"
            "\t\t\t\t<constant>0.7</constant>\n"
            "\t\t</weight>\n"
            "\t\t</mat>\n"
            "\t\t<mat>\n"
            "\t\t\t<mat_uid>8</mat_uid>\n"
            "\t\t<weight>\n"
            "\t\t\t\t<constant>0.3</constant>\n"
            "\t\t</weight>\n"
            "\t\t</mat>\n"
            "\t</sum>\n");
  // A sum with no summands is valid and writes an empty element: zero nodes match zero weights.
  EXPECT_EQ(elementOf(SumMaterial()), "\t<sum>\n\t</sum>\n");
}

// The counts agree here, two and two, so this is a separate check. It covers all summands up
// front: the first one could be written, yet the stream stays empty. A null weight, by contrast,
// is found midway.
TEST_F(CompositeTest, SumWithAnUnboundSummandWithoutUidIsRefusedBeforeWriting) {
  Reference<SumMaterial> sum(new SumMaterial());
  sum->material_nodes.push_back(addDiffuse("A"));
  sum->material_nodes.push_back(Reference<SceneNode>());
  for (int i = 0; i < 2; ++i)
    sum->weights.push_back(Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(1)));

  BufferOStream stream;
  EXPECT_EQ(messageOf([&] { sum->doWriteXML(stream, 0, WriteOptions()); }),
            "Material was NULL and no mat_uid with same index.");
  EXPECT_EQ(stream.buffer().toStdString(), "");
}

// Offsetting changes numbers held by the material itself: 3 becomes 103, while unset uids stay
// unset instead of wrapping round. Bound nodes are not followed, because a node reached through
// several references would otherwise be shifted once for each; the target keeps uid 1.
TEST_F(CompositeTest, UidOffsetMovesStoredUidsAndVisitsNoReferencedNode) {
  const Reference<SceneNodeMaterial> target = addDiffuse("Target");  // uid 1, not under the visited owner
  Reference<SumMaterial> sum(new SumMaterial());
  sum->material_uids.push_back(3);
  sum->material_uids.push_back(none);
  sum->material_nodes.push_back(target);
  Reference<BlendMaterial> blend(new BlendMaterial());
  blend->a.uid = 5;
  blend->b.node = target;
  Reference<CoatingMaterial> coating(new CoatingMaterial());
  coating->substrate.uid = 6;
  Reference<DoubleSidedThinMaterial> thin(new DoubleSidedThinMaterial());
  thin->front.uid = 7;

  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 100;
  for (const Reference<Material>& material :
       {Reference<Material>(sum), Reference<Material>(blend), Reference<Material>(coating), Reference<Material>(thin)})
    material->visit(offset, nullptr);

  EXPECT_EQ(listOf(sum->material_uids), (std::vector<uint32_t>{103, none}));
  EXPECT_EQ(blend->a.uid, 105u);
  EXPECT_EQ(blend->b.uid, none);
  EXPECT_EQ(coating->substrate.uid, 106u);
  EXPECT_EQ(thin->front.uid, 107u);
  EXPECT_EQ(thin->back.uid, none);
  EXPECT_EQ(target->getUID(), 1u);
}

// Unlike the uid offset, gathering does go into bound nodes. Nothing removes duplicates, so a
// texture used by both sides is listed twice.
TEST_F(CompositeTest, OtherPassesArePassedOnToTheReferencedNodes) {
  Reference<DiffuseMaterial> textured(new DiffuseMaterial());
  Texture texture;
  texture.path = String("tex/wood.png");
  textured->textures.push_back(texture);
  const Reference<SceneNodeMaterial> wood = add(textured, "Wood");

  Reference<BlendMaterial> blend(new BlendMaterial());
  blend->a.node = wood;
  blend->b.node = wood;
  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  blend->visit(gather, nullptr);
  ASSERT_EQ(gather.dependencies.size(), 2u);  // once through A, once through B
  EXPECT_EQ(gather.dependencies[0], "tex/wood.png");
}

// The long roughness digits are what 0.3 becomes when stored as a float and printed as a double.
// Without a substrate the coating still writes its reference in uid mode, using the unset value.
TEST_F(CompositeTest, DefaultCoatingAndUnboundSubstrateByUid) {
  EXPECT_EQ(elementOf(CoatingMaterial()),
            "\t<coating>\n"
            "\t\t<roughness>\n"
            "\t\t\t\t<constant>0.30000001192092896</constant>\n"
            "\t\t</roughness>\n"
            "\t\t<layer>0</layer>\n"
            "\t\t<ior>1.5</ior>\n"
            "\t\t<interference>false</interference>\n"
            "\t\t<substrate_material_uid>4294967295</substrate_material_uid>\n"
            "\t</coating>\n");

  Reference<CoatingMaterial> coating(new CoatingMaterial());
  coating->substrate.node = addDiffuse("Base");
  EXPECT_EQ(elementOf(*coating, false),
            "\t<coating>\n"
            "\t\t<roughness>\n"
            "\t\t\t\t<constant>0.30000001192092896</constant>\n"
            "\t\t</roughness>\n"
            "\t\t<layer>0</layer>\n"
            "\t\t<ior>1.5</ior>\n"
            "\t\t<interference>false</interference>\n"
            "\t\t<substrate_material_name>Base</substrate_material_name>\n"
            "\t</coating>\n");
}

// In name mode the unbound front is left out, as there is no name to write; in uid mode it appears
// with the unset value. The bound back is written either way.
TEST_F(CompositeTest, DoubleSidedThinWritesOnlyItsBoundSideByName) {
  Reference<DoubleSidedThinMaterial> thin(new DoubleSidedThinMaterial());
  thin->back.node = addDiffuse("Leaf back");
  thin->layer = 2;
  thin->r_f = Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(0.5));
  EXPECT_EQ(elementOf(*thin, false),
            "\t<double_sided_thin>\n"
            "\t\t<layer>2</layer>\n"
            "\t\t<back_material_name>Leaf back</back_material_name>\n"
            "\t\t<r_f>\n"
            "\t\t\t\t<constant>0.5</constant>\n"
            "\t\t</r_f>\n"
            "\t\t<ior>1.5</ior>\n"
            "\t</double_sided_thin>\n");
  EXPECT_EQ(elementOf(*thin, true),
            "\t<double_sided_thin>\n"
            "\t\t<layer>2</layer>\n"
            "\t\t<front_material_uid>4294967295</front_material_uid>\n"
            "\t\t<back_material_uid>1</back_material_uid>\n"
            "\t\t<r_f>\n"
            "\t\t\t\t<constant>0.5</constant>\n"
            "\t\t</r_f>\n"
            "\t\t<ior>1.5</ior>\n"
            "\t</double_sided_thin>\n");
  // The material's own layer counts too: 2 here beats the back's default layer 0.
  EXPECT_EQ(thin->getMaxLayerIndex(), 2u);
}

// Chains are followed through bound nodes, and dependency lists put what a referenced material
// depends on before the uid of that material. For the outer blend, Inner contributes 1 and its
// unset B, Other contributes nothing, then come 2 and 3 for the direct references.
TEST_F(CompositeTest, ReferencesAndDependenciesFollowChainsOfComposites) {
  const Reference<SceneNodeMaterial> m = addDiffuse("M");  // uid 1
  Reference<BlendMaterial> inner(new BlendMaterial());
  inner->a.node = m;
  const Reference<SceneNodeMaterial> innerNode = add(inner, "Inner");  // uid 2
  const Reference<SceneNodeMaterial> other = addDiffuse("Other");      // uid 3
  Reference<BlendMaterial> outer(new BlendMaterial());
  outer->a.node = innerNode;
  outer->b.node = other;

  EXPECT_TRUE(outer->referencesNode(m.get()));
  EXPECT_TRUE(outer->referencesNode(other.get()));
  EXPECT_FALSE(outer->referencesNode(root_.get()));
  // Inner's own dependencies (1, then its unset B), B's (none), then A's and B's uids.
  EXPECT_EQ(listOf(outer->getDependencyUIDs()), (std::vector<uint32_t>{1, none, 2, 3}));

  Reference<CoatingMaterial> coating(new CoatingMaterial());
  coating->substrate.node = innerNode;
  EXPECT_TRUE(coating->referencesNode(m.get()));
  EXPECT_EQ(listOf(coating->getDependencyUIDs()), (std::vector<uint32_t>{1, none, 2}));

  Reference<SumMaterial> sum(new SumMaterial());
  sum->material_nodes.push_back(other);
  sum->material_nodes.push_back(innerNode);
  EXPECT_TRUE(sum->referencesNode(m.get()));
  // Other and Inner are asked in list order first, giving nothing and then 1 and the unset uid;
  // the summands' own uids follow in the same order, 3 before 2.
  EXPECT_EQ(listOf(sum->getDependencyUIDs()), (std::vector<uint32_t>{1, none, 3, 2}));
  EXPECT_FALSE(CoatingMaterial().referencesNode(m.get()));
}

// The text lives in a static string so the returned pointer outlives the call, but the next call
// overwrites it. Use one result before asking for another.
const char* loopMessage(const char* name) {
  static std::string text;
  text = std::string("Material '") + name + "' references itself, directly or through other materials.";
  return text.c_str();
}

// The loop is tried two ways: through uids, where binding must refuse to close it, and through a
// node set by hand, where each recursive query must notice it instead of running out of stack.
TEST_F(CompositeTest, SelfReferencingBlendFailsInsteadOfRecursing) {
  Reference<BlendMaterial> loop(new BlendMaterial());
  const Reference<SceneNodeMaterial> node = add(loop, "Loop");  // uid 1
  loop->a.uid = 1;
  loop->b.uid = 1;
  EXPECT_EQ(messageOf([&] { root_->finalise(String("/tmp/scene.zvs")); }), loopMessage("Loop"));
  EXPECT_FALSE(root_->isFinalised());
  // The loop is not closed, so the node is not kept alive by itself.
  EXPECT_FALSE(loop->a.isBound());

  // A builder that closes the loop directly gets the same refusal from every pass and query that would follow it.
  loop->a.node = node;
  EXPECT_EQ(messageOf([&] { bindAll(); }), loopMessage("Loop"));
  EXPECT_EQ(messageOf([&] { node->getMaxLayerIndex(); }), loopMessage("Loop"));
  EXPECT_EQ(messageOf([&] { loop->hasDisplacement(); }), loopMessage("Loop"));
  EXPECT_EQ(messageOf([&] { node->getDependencyUIDs(); }), loopMessage("Loop"));
  // The node holds the material and the material now holds the node, so their reference counts
  // could not reach zero. Clearing the side breaks the cycle and lets both be freed.
  loop->a.node.reset();
}

TEST_F(CompositeTest, LoopsThroughOtherCompositesAreRefusedToo) {
  Reference<SumMaterial> sum(new SumMaterial());
  Reference<CoatingMaterial> coating(new CoatingMaterial());
  Reference<DoubleSidedThinMaterial> thin(new DoubleSidedThinMaterial());
  const Reference<SceneNodeMaterial> sumNode = add(sum, "Sum");              // uid 1
  const Reference<SceneNodeMaterial> coatingNode = add(coating, "Coating");  // uid 2
  const Reference<SceneNodeMaterial> thinNode = add(thin, "Thin");           // uid 3
  sum->material_nodes.push_back(Reference<SceneNode>());
  sum->material_uids.push_back(2);
  coating->substrate.uid = 3;
  thin->front.uid = 1;

  // Sum binds Coating, Coating binds Thin, and Thin's front would lead back to itself.
  EXPECT_EQ(messageOf([&] { bindAll(); }), loopMessage("Thin"));
  EXPECT_FALSE(thin->front.isBound());

  thin->front.node = sumNode;
  // The message names the material where the walk started, since that is the first one met again:
  // Sum when asked through its node, Coating when asked through its own.
  EXPECT_EQ(messageOf([&] { sumNode->getDependencyUIDs(); }), loopMessage("Sum"));
  // The root is not one of the materials, so the search finds no early match and has to go all the
  // way round.
  EXPECT_EQ(messageOf([&] { coatingNode->referencesNode(root_.get()); }), loopMessage("Coating"));
  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  EXPECT_EQ(messageOf([&] { sumNode->doVisit(gather); }), loopMessage("Sum"));
  thin->front.node.reset();

  // A material reached twice without a loop (a blend of one node with itself) is no loop.
  Reference<BlendMaterial> twice(new BlendMaterial());
  twice->a.node = addDiffuse("Once", 4);
  twice->b.node = twice->a.node;
  // The loop check concerns materials still being walked, not those already finished, so reaching
  // one node from both sides passes. Once is the fourth node added, hence uid 4 listed twice; its
  // layer is also 4.
  EXPECT_EQ(twice->getMaxLayerIndex(), 4u);
  EXPECT_EQ(listOf(twice->getDependencyUIDs()), (std::vector<uint32_t>{4, 4}));
}

// The second finalise meets sides that are already bound. It must keep the same nodes and text,
// and the layer query through the owner still gives the larger of 1 and 5.
TEST_F(CompositeTest, FinalisingTwiceBindsAndWritesTheSame) {
  const Reference<SceneNodeMaterial> a = addDiffuse("A", 1);  // uid 1
  const Reference<SceneNodeMaterial> b = addDiffuse("B", 5);  // uid 2
  Reference<BlendMaterial> blend(new BlendMaterial());
  blend->a.uid = 1;
  blend->b.uid = 2;
  const Reference<SceneNodeMaterial> blendNode = add(blend, "Mix");
  root_->finalise(String("/tmp/scene.zvs"));
  const std::string first = elementOf(*blend);
  root_->finalise(String("/tmp/scene.zvs"));
  EXPECT_EQ(elementOf(*blend), first);
  EXPECT_EQ(blend->a.node.get(), a.get());
  EXPECT_EQ(blend->b.node.get(), b.get());
  EXPECT_EQ(blendNode->getMaxLayerIndex(), 5u);
}

}  // namespace
}  // namespace Zorvan
