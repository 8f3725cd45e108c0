/*
 * Checks the scene nodes that carry materials and media: their names, XML output, uid handling,
 * cloning, equality and reference remapping. Most tests build nodes by hand and compare the
 * written XML, the uid lists or the thrown message with an exact expectation. Binding needs more:
 * the material node lists scatter uids, is put below a root, and binding then turns those uids
 * into node links and stamps the material's uid on the scatter nodes. The last test goes through
 * the root's finalise instead, which resolves a medium reference held inside the material. Uids
 * handed out by addChild depend on insertion order, so the order of the setup calls is part of the
 * expectations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeScatter.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// Stands for "no reference" in the uid lists below, where it keeps its place as an entry instead
// of being dropped.
constexpr uint32_t none = SceneNode::NO_UID;

// The tabs are fixed at two levels, so this block fits only where the node itself is written at
// indent 1.
const char* const defaultDiffuse =
    "\t\t<diffuse>\n"
    "\t\t\t<random_triangle_colours>false</random_triangle_colours>\n"
    "\t\t\t<layer>0</layer>\n"
    "\t\t</diffuse>\n";

TEST(MaterialNodeTest, DefaultNodeWithAndWithoutItsUid) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->setUID(4);
  EXPECT_EQ(node->getType(), 3);
  // The second argument is the indent of the node's own element: 1 puts one tab before material
  // and two before its children.
  EXPECT_EQ(testsupport::nodeXml(*node, 1), std::string("\t<material>\n\t\t<uid>4</uid>\n\t\t<name>Material</name>\n") +
                                                defaultDiffuse + "\t</material>\n");
  // Writing references by name leaves the uid line out and changes nothing else.
  EXPECT_EQ(testsupport::nodeXml(*node, 1, testsupport::referencesByName()),
            std::string("\t<material>\n\t\t<name>Material</name>\n") + defaultDiffuse + "\t</material>\n");
}

TEST(MaterialNodeTest, NamesLiveInTheHeldMaterial) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->setName(String("Steel"));
  EXPECT_EQ(node->getName(), "Steel");
  EXPECT_EQ(node->material->name, "Steel");
  // The qualified call bypasses the override and reads the base field directly.
  EXPECT_EQ(node->SceneNode::getName(), "");  // the node's own field is untouched
  node->setName(node->getName());             // its own name string: nothing happens
  EXPECT_EQ(node->getName(), "Steel");

  node->material.reset();  // the three operations that accept an empty reference
  // With no material there is nowhere to keep the name, so it is dropped and the next getName
  // returns an empty string.
  node->setName(String("Ignored"));
  EXPECT_EQ(node->getName(), "");
  EXPECT_FALSE(node->referencesNode(node.get()));

  Reference<SceneNodeMedium> medium(new SceneNodeMedium());
  EXPECT_EQ(medium->getName(), "Medium");
  medium->setName(String("Water"));
  EXPECT_EQ(medium->medium->name, "Water");
  EXPECT_EQ(medium->SceneNode::getName(), "");
}

// A root with a mesh node (uid 1), two scatter nodes (uids 2 and 3) and the material node under test.
class ScatterBindingTest : public ::testing::Test {
 protected:
  // The root numbers children as they are added, from 1, so inserting another child here would
  // shift the uids written into the tests. gold_ is named but left out of the scene, because its
  // test must first fill in the scatter uids.
  void SetUp() override {
    root_->addChild(Reference<SceneNode>(new SceneNodeMesh()));
    root_->addChild(first_);
    root_->addChild(second_);
    gold_->setName(String("Gold"));
  }

  Reference<SceneNodeRoot> root_{new SceneNodeRoot()};
  Reference<SceneNodeScatter> first_{new SceneNodeScatter()};
  Reference<SceneNodeScatter> second_{new SceneNodeScatter()};
  Reference<SceneNodeMaterial> gold_{new SceneNodeMaterial()};
};

TEST_F(ScatterBindingTest, BoundScatterNodesAreWrittenInUidOrderOnceEach) {
  gold_->scatter_uids.push_back(2);
  gold_->scatter_uids.push_back(3);
  root_->addChild(gold_);  // uid 4
  // The uids 2 and 3 are already listed here, yet nothing is written for them: the XML comes from
  // the bound scatter nodes, not from the uid list.
  const std::string unbound = testsupport::nodeXml(*gold_, 1);
  EXPECT_EQ(unbound.find("scatter_uids"), std::string::npos);

  bind(*gold_);
  bind(*gold_);  // a second bind does not list them again
  EXPECT_EQ(testsupport::nodeXml(*gold_, 1), std::string("\t<material>\n\t\t<uid>4</uid>\n\t\t<name>Gold</name>\n") +
                                                 defaultDiffuse +
                                                 "\t\t<scatter_uids>\n\t\t\t<uid>2</uid>\n\t\t</scatter_uids>\n"
                                                 "\t\t<scatter_uids>\n\t\t\t<uid>3</uid>\n\t\t</scatter_uids>\n"
                                                 "\t</material>\n");
  // Binding works in both directions: the scatter nodes receive the uid of the material, 4.
  EXPECT_EQ(first_->extra_uid, 4u);
  EXPECT_EQ(second_->extra_uid, 4u);
  // The scatter uids, then each scatter node's own dependencies (its geometry uid, none here).
  EXPECT_EQ(listOf(gold_->getDependencyUIDs()), (std::vector<uint32_t>{2, 3, none, none}));
}

TEST_F(ScatterBindingTest, ScatterBindingFailures) {
  struct Case {
    const char* what;
    uint32_t scatterUID;
    bool inScene;
    std::string message;
  };
  // The three rows fail at successive stages: no root to search, a root without the uid, and a uid
  // that is found but belongs to the mesh node added first.
  const Case cases[] = {
      {"not below a root", 2, false, "While binding scatter node: root node was NULL"},
      {"uid names nothing", 42, true, "While processing node 'Gold', UID 3:  Failed to find scatter node for UID 42"},
      {"uid names a mesh", 1, true, "Referenced node did not have type SceneNodeScatter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
    node->setName(String("Gold"));
    // The second row's message reports UID 3 even after addChild, so a uid set beforehand is kept
    // and not renumbered.
    node->setUID(3);
    node->scatter_uids.push_back(c.scatterUID);
    // The root keeps the nodes of earlier rows, so a new row must not rely on a scene holding only
    // the three fixture nodes.
    if (c.inScene) root_->addChild(node);
    EXPECT_EQ(messageOf([&] { bind(*node); }), c.message);
  }
  // Without scatter uids a node outside any scene binds without complaint.
  Reference<SceneNodeMaterial> loose(new SceneNodeMaterial());
  EXPECT_EQ(messageOf([&] { bind(*loose); }), testsupport::kNothingThrown);
}

TEST(MaterialNodeTest, UidOffsetMovesOwnAndScatterUids) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->setUID(3);
  node->scatter_uids.push_back(5);
  node->scatter_uids.push_back(none);
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 100;
  // The node's own uid goes from 3 to 103 and the listed 5 to 105. The "no uid" entry must stay as
  // it is, since an offset would turn it into something that looks like a real reference.
  node->doVisit(offset);
  EXPECT_EQ(node->getUID(), 103u);
  EXPECT_EQ(listOf(node->scatter_uids), (std::vector<uint32_t>{105, none}));

  Reference<SceneNodeMedium> medium(new SceneNodeMedium());
  medium->setUID(7);
  // The visitor carries no state from the first node that matters here: the same offset takes 7 to
  // 107.
  medium->doVisit(offset);
  EXPECT_EQ(medium->getUID(), 107u);
}

TEST(MaterialNodeTest, DefaultMediumNodePutsItsMediumTwoLevelsDown) {
  Reference<SceneNodeMedium> medium(new SceneNodeMedium());
  medium->setUID(2);
  EXPECT_EQ(medium->getType(), 7);
  EXPECT_EQ(medium->getMaxLayerIndex(), 0u);
  EXPECT_TRUE(medium->getDependencyUIDs().empty());
  // The medium's contents sit at three tabs while uid and name sit at two. The comparison is
  // exact, so the extra level is part of the expected output.
  EXPECT_EQ(testsupport::nodeXml(*medium, 1),
            "\t<medium>\n"
            "\t\t<uid>2</uid>\n"
            "\t\t<name>Medium</name>\n"
            "\t\t\t<precedence>10</precedence>\n"
            "\t\t\t<basic>\n"
            "\t\t\t\t<ior>1.5</ior>\n"
            "\t\t\t\t<cauchy_b_coeff>0</cauchy_b_coeff>\n"
            "\t\t\t\t<step_size>0.1</step_size>\n"
            "\t\t\t\t<absorption_coefficient>\n"
            "\t\t\t\t\t<constant>\n"
            "\t\t\t\t\t\t<uniform>\n"
            "\t\t\t\t\t\t\t<value>0</value>\n"
            "\t\t\t\t\t\t</uniform>\n"
            "\t\t\t\t\t</constant>\n"
            "\t\t\t\t</absorption_coefficient>\n"
            "\t\t\t</basic>\n"
            "\t</medium>\n");
  // Thirty characters cover exactly the two expected lines, 9 for the first and 21 for the second,
  // newlines included.
  EXPECT_EQ(testsupport::nodeXml(*medium, 0, testsupport::referencesByName()).substr(0, 30),
            "<medium>\n\t<name>Medium</name>\n");
}

TEST(MaterialNodeTest, CloneKeepsBaseFieldsButNotTheMaterial) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->material = Reference<Material>(new PhongMaterial());
  node->setName(String("Red"));
  node->setUID(11);
  node->setFlags(1);
  node->setUpdateSerial(6);
  node->scatter_uids.push_back(2);

  const Reference<SceneNode> copy = node->clone();
  // A static_cast does no check, so this relies on clone returning the same node type it was
  // called on.
  auto* copied = static_cast<SceneNodeMaterial*>(copy.get());
  // The copy holds a fresh default material, not the Phong one. "Red" still arrives because the
  // name is carried over separately.
  EXPECT_EQ(copied->material->getType(), MATERIAL_TYPE_DIFFUSE);
  EXPECT_EQ(copied->getName(), "Red");
  EXPECT_EQ(copied->getUID(), 11u);
  EXPECT_EQ(copied->getFlags(), 1);
  EXPECT_EQ(copied->getUpdateSerial(), 6u);
  // The scatter links are not copied either, so a clone starts without dependencies of its own.
  EXPECT_TRUE(copied->scatter_uids.empty());

  Reference<SceneNodeMedium> medium(new SceneNodeMedium());
  medium->setName(String("Oil"));
  medium->setUID(12);
  const Reference<SceneNode> mediumCopy = medium->clone();
  EXPECT_EQ(mediumCopy->getName(), "Oil");
  EXPECT_EQ(mediumCopy->getUID(), 12u);
  EXPECT_EQ(mediumCopy->getType(), 7);
}

TEST(MaterialNodeTest, LayerIndexAndEqualityPrintTheirNotes) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  // The unchecked cast relies on a new node holding a diffuse material by default.
  static_cast<DiffuseMaterial*>(node->material.get())->layer = 4;
  EXPECT_EQ(node->getMaxLayerIndex(), 4u);

  Reference<SceneNodeMaterial> other(new SceneNodeMaterial());
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(node->doIsEqual(*other));
  // From here the two nodes differ in uid. Two material comparisons are made but one note is
  // expected below, so this unequal one prints nothing.
  other->setUID(1);
  EXPECT_FALSE(node->doIsEqual(*other));
  Reference<SceneNodeMedium> medium(new SceneNodeMedium());
  EXPECT_TRUE(medium->doIsEqual(*Reference<SceneNodeMedium>(new SceneNodeMedium())));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "TODO: IMPLEMENT SceneNodeMaterial::doIsEqual()\nTODO: IMPLEMENT SceneNodeMedium::doIsEqual()\n");
}

TEST(MaterialNodeTest, RemappingReplacesReferencedNodesOfTheRequiredType) {
  Reference<SceneNodeMaterial> oldA(new SceneNodeMaterial());
  oldA->setUID(1);
  Reference<SceneNodeMaterial> newA(new SceneNodeMaterial());
  newA->setUID(1);
  Reference<SceneNodeMedium> oldWater(new SceneNodeMedium());
  oldWater->setUID(2);
  Reference<SceneNodeMedium> newWater(new SceneNodeMedium());
  newWater->setUID(2);
  // A medium filed under the uid of a material node, to show that a matching uid alone is not
  // enough for a replacement.
  Reference<SceneNodeMedium> notAMaterial(new SceneNodeMedium());
  notAMaterial->setUID(3);
  Reference<SceneNodeMaterial> oldB(new SceneNodeMaterial());
  oldB->setUID(3);

  SceneNode::UIDNodeMap map;
  map.set(1, newA);
  map.set(2, newWater);
  map.set(3, notAMaterial);

  Reference<BlendMaterial> blend(new BlendMaterial());
  blend->a.node = oldA;
  blend->b.node = oldB;
  Reference<SceneNodeMaterial> blendNode(new SceneNodeMaterial());
  blendNode->material = blend;
  // The lookup key is the uid of the node currently held: oldA has uid 1, so the slot receives the
  // map's entry 1, newA.
  blendNode->remapReferences(map);
  EXPECT_EQ(blend->a.node.get(), newA.get());
  EXPECT_EQ(blend->b.node.get(), oldB.get());  // the map's node 3 is no material node

  Reference<SpecularMaterial> specular(new SpecularMaterial());
  // The same map serves a medium slot, where the required type is a medium node.
  specular->internal_medium.node = oldWater;
  Reference<SceneNodeMaterial> specularNode(new SceneNodeMaterial());
  specularNode->material = specular;
  specularNode->remapReferences(map);
  EXPECT_EQ(specular->internal_medium.node.get(), newWater.get());

  Reference<CoatingMaterial> coating(new CoatingMaterial());
  coating->substrate.node = oldA;
  Reference<SceneNodeMaterial> coatingNode(new SceneNodeMaterial());
  coatingNode->material = coating;
  coatingNode->remapReferences(map);
  EXPECT_EQ(coating->substrate.node.get(), newA.get());
}

TEST(MaterialNodeTest, MaterialNodeHandsEveryPassToItsMaterial) {
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  Reference<SceneNodeMedium> water(new SceneNodeMedium());
  root->addChild(water);  // uid 1
  Reference<GlossyTransparent> glossy(new GlossyTransparent());
  // Only the uid is set, as after reading a scene by uid; the node pointer is filled in by
  // finalise below.
  glossy->internal_medium.uid = 1;
  glossy->layer = 2;
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->material = glossy;
  root->addChild(node);

  // Finalising the root reaches the material through its node, and uid 1 is looked up among the
  // root's children.
  root->finalise(String("/tmp/scene.zvs"));
  EXPECT_EQ(glossy->internal_medium.node.get(), water.get());
  EXPECT_TRUE(node->referencesNode(water.get()));
  EXPECT_EQ(listOf(node->getDependencyUIDs()), (std::vector<uint32_t>{1}));
  // The largest layer in the tree comes from the glossy material, whose layer was set to 2.
  EXPECT_EQ(root->getMaxLayerIndexRecursive(), 2u);
}

}  // namespace
}  // namespace Zorvan
