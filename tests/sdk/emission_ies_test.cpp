/*
 * Pins the XML, equality and cloning of EmissionScale and IESProfile, two objects that refer to a
 * material by node, by uid or by name. The tests set fields, write the object to a text stream and
 * compare the whole text, so indentation and element order count too. One rule runs through them:
 * a bound node's current uid takes precedence over the stored uid, and the name is neither written
 * nor cloned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "material_test_support.h"
#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/IESProfile.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// The uid of an object that refers to no material. It is written out as 4294967295, the largest
// 32-bit value.
constexpr uint32_t none = SceneNode::NO_UID;

// Writes at depth 1, which is why scaleElement starts its outer element with one tab and the
// children with two.
std::string scaleXML(const EmissionScale& scale) {
  return testsupport::writtenText([&](OStream& stream) { scale.writeXML(stream, 1); });
}

// The exact text expected of writeXML. The uid is passed as text so that a test can state the
// unset value as it is written.
std::string scaleElement(const std::string& measure, const std::string& value, const std::string& uid) {
  return "\t<emission_scale>\n"
         "\t\t<measure>" +
         measure +
         "</measure>\n"
         "\t\t<value>" +
         value +
         "</value>\n"
         "\t\t<material_uid>" +
         uid +
         "</material_uid>\n"
         "\t</emission_scale>\n";
}

TEST(EmissionScaleTest, NewObjectsHaveTheirDefaults) {
  EmissionScale scale;
  EXPECT_EQ(scale.measure, 0);
  EXPECT_EQ(scale.value, 1.0);
  EXPECT_EQ(scale.material_uid, none);
  EXPECT_TRUE(scale.material.isNull());

  IESProfile profile;
  EXPECT_TRUE(profile.path.empty());
  EXPECT_TRUE(profile.material_name.empty());
  EXPECT_EQ(profile.material_uid, none);
}

TEST(EmissionScaleTest, EveryMeasureCode) {
  struct Case {
    int32_t measure;
    std::string text;
  };
  // The codes 7 and -1 have no name: the element is still written, with an empty measure, and
  // value and uid stay in place.
  const Case cases[] = {
      {0, "luminous_flux"}, {1, "luminous_intensity"}, {2, "luminance"}, {3, "luminous_emittance"}, {7, ""}, {-1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measure);
    EmissionScale scale;
    scale.measure = c.measure;
    scale.value = 1500;
    scale.setMaterialUID(5);
    EXPECT_EQ(scaleXML(scale), scaleElement(c.text, "1500", "5"));
  }
  // This one code suppresses the element altogether, unlike the unnamed codes above.
  EmissionScale noScale;
  noScale.measure = EmissionScale::NO_EMISSION_SCALE;
  EXPECT_EQ(scaleXML(noScale), "");
}

// Stored uid 3 and bound node uid 12 differ on purpose, so the 12 in the output can come only from
// the node. The name \"Bulb\" must leave no trace.
TEST(EmissionScaleTest, TheBoundNodesUidWinsOverTheStoredOne) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->setUID(12);
  EmissionScale scale;
  scale.setMaterialUID(3);
  scale.material_name = String("Bulb");
  scale.setMaterial(node);
  EXPECT_EQ(scaleXML(scale), scaleElement("luminous_flux", "1", "12"));
  EXPECT_EQ(scaleXML(EmissionScale()), scaleElement("luminous_flux", "1", "4294967295"));
}

TEST(EmissionScaleTest, Comparison) {
  EmissionScale a;
  EmissionScale b;
  EXPECT_TRUE(a == b);
  b.setMaterialUID(4);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);

  Reference<SceneNodeMaterial> first(new SceneNodeMaterial());
  first->setUID(7);
  Reference<SceneNodeMaterial> second(new SceneNodeMaterial());
  second->setUID(7);
  a.setMaterial(first);
  b.setMaterial(second);
  EXPECT_TRUE(a == b);  // same current uid, different nodes
  // Both sides would still write uid 7, yet they differ, because only one of them has a node.
  b.material.reset();
  b.setMaterialUID(7);
  EXPECT_FALSE(a == b);  // a bound scale needs a bound counterpart

  // The value is compared as a floating-point number, and NaN is unequal to itself, so such a
  // scale does not even equal itself.
  EmissionScale nan;
  nan.value = std::nan("");
  EXPECT_FALSE(nan == nan);
  EmissionScale other;
  other.measure = EmissionScale::LUMINANCE;
  EXPECT_FALSE(EmissionScale() == other);
}

// With a node bound, the copy shares that node and its stored uid stays unset, although the source
// had 9. Without a node the 9 is carried over.
TEST(EmissionScaleTest, CloneKeepsTheNodeOrTheUidButNotTheName) {
  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  EmissionScale bound;
  bound.measure = 3;
  bound.value = 20;
  bound.setMaterialUID(9);
  bound.setMaterial(node);
  const Reference<EmissionScale> boundCopy = bound.clone();
  EXPECT_EQ(boundCopy->material.get(), node.get());
  EXPECT_EQ(boundCopy->material_uid, none);
  EXPECT_EQ(boundCopy->measure, 3);
  EXPECT_EQ(boundCopy->value, 20.0);

  EmissionScale unbound;
  unbound.setMaterialUID(9);
  unbound.material_name = String("Lamp");
  const Reference<EmissionScale> unboundCopy = unbound.clone();
  EXPECT_EQ(unboundCopy->material_uid, 9u);
  EXPECT_TRUE(unboundCopy->material_name.empty());
}

TEST(IESProfileTest, ElementAndPathRule) {
  IESProfile profile;
  profile.path = String("profiles/a.ies");
  profile.setMaterialUID(4);
  profile.material_name = String("never written");
  // With absolutePaths on, a relative path is joined to the scene directory: /scenes/s1 and
  // profiles/a.ies become /scenes/s1/profiles/a.ies. With it off, the path is written as stored.
  WriteOptions options;
  options.sceneDirectory = String("/scenes/s1");
  options.absolutePaths = true;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { profile.writeXML(s, 2, options); }),
            "\t\t<ies_profile>\n"
            "\t\t\t<material_uid>4</material_uid>\n"
            "\t\t\t<path>/scenes/s1/profiles/a.ies</path>\n"
            "\t\t</ies_profile>\n");
  options.absolutePaths = false;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { profile.writeXML(s, 0, options); }),
            "<ies_profile>\n"
            "\t<material_uid>4</material_uid>\n"
            "\t<path>profiles/a.ies</path>\n"
            "</ies_profile>\n");
}

TEST(IESProfileTest, ComparisonAndClone) {
  IESProfile a;
  a.path = String("a.ies");
  IESProfile b;
  b.path = String("a.ies");
  EXPECT_TRUE(a == b);
  b.path = String("b.ies");
  EXPECT_TRUE(a != b);

  Reference<SceneNodeMaterial> node(new SceneNodeMaterial());
  node->setUID(6);
  a.setMaterial(node);
  a.material_name = String("Lamp");
  // The copy lacks the name \"Lamp\" and still equals the source, so equality does not look at the
  // name.
  const Reference<IESProfile> copy = a.clone();
  EXPECT_EQ(copy->path, "a.ies");
  EXPECT_EQ(copy->material.get(), node.get());
  EXPECT_EQ(copy->material_uid, none);
  EXPECT_TRUE(copy->material_name.empty());
  EXPECT_TRUE(*copy == a);
}

}  // namespace
}  // namespace Zorvan
