/*
 * Checks the exact XML that media, phase functions and subsurface scattering write, and how
 * transmissive materials find, report and write their internal medium. The first group builds
 * objects on their own and compares their text tab for tab. The second works in a small scene: a
 * test stores a medium uid in a material, a bind visit looks that uid up from the scene's root,
 * and the writer then takes the uid or name from the node it found. Specular and glossy materials
 * therefore have to be bound before they are written, while a diffuse transmitter may go without a
 * medium.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "sdk/material/Atmosphere.h"
#include "sdk/material/BasicMedium.h"
#include "sdk/material/Dermis.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/Epidermis.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/PhaseFunction.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/SubsurfaceScattering.h"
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

// The value an unset medium uid holds. It prints as 4294967295 in the messages below.
constexpr uint32_t none = SceneNode::NO_UID;

// The depth is that of the enclosing tag, so the text starts one tab deeper: depth 0 gives one
// tab, depth 1 gives two.
std::string mediumXML(const Medium& medium, unsigned depth) {
  return testsupport::writtenText([&](OStream& stream) { medium.writeXML(stream, depth); });
}

// Wraps the number twice, as a uniform spectrum inside a constant parameter, which is why it is
// written as a value within uniform within constant.
Reference<VolumeParam> constantVolume(double value) {
  return Reference<VolumeParam>(new ConstantVolumeParam(Reference<Spectrum>(new UniformSpectrum(value))));
}

// ---- Media, subsurface scattering and phase functions ----

TEST(MediumTest, DefaultBasicMediumAtDepthOne) {
  // A new medium already holds an absorption parameter of constant zero, so the element is written
  // although nothing was set.
  EXPECT_EQ(mediumXML(BasicMedium(), 1),
            "\t\t<precedence>10</precedence>\n"
            "\t\t<basic>\n"
            "\t\t\t<ior>1.5</ior>\n"
            "\t\t\t<cauchy_b_coeff>0</cauchy_b_coeff>\n"
            "\t\t\t<step_size>0.1</step_size>\n"
            "\t\t\t<absorption_coefficient>\n"
            "\t\t\t\t<constant>\n"
            "\t\t\t\t\t<uniform>\n"
            "\t\t\t\t\t\t<value>0</value>\n"
            "\t\t\t\t\t</uniform>\n"
            "\t\t\t\t</constant>\n"
            "\t\t\t</absorption_coefficient>\n"
            "\t\t</basic>\n");
}

TEST(MediumTest, BasicMediumWithoutAbsorptionWritesOnlyItsNumbersAndAMinusPrecedence) {
  BasicMedium medium;
  // An empty reference drops the whole absorption element, not just its contents.
  medium.absorption_coefficient.reset();
  // Precedence is signed; a negative value has to come out with its minus sign.
  medium.precedence = -3;
  medium.ior = 1.33;
  medium.cauchy_b_coeff = 0.003;
  EXPECT_EQ(mediumXML(medium, 0),
            "\t<precedence>-3</precedence>\n"
            "\t<basic>\n"
            "\t\t<ior>1.33</ior>\n"
            "\t\t<cauchy_b_coeff>0.003</cauchy_b_coeff>\n"
            "\t\t<step_size>0.1</step_size>\n"
            "\t</basic>\n");
}

// The contents stand at four tabs although their tag stands at two. The scattering writer adds one
// tab to the depth it is given, as the next test shows, so the medium hands it depth 3 here. The
// comparison is on text, so tidying the indentation would break this test.
TEST(MediumTest, SubsurfaceScatteringStandsTwoLevelsBelowItsTag) {
  BasicMedium medium;
  medium.absorption_coefficient.reset();
  medium.subsurface_scattering = Reference<SubsurfaceScattering>(new SubsurfaceScattering());
  medium.subsurface_scattering->scattering_coefficient = constantVolume(2);
  medium.subsurface_scattering->phase_function = Reference<PhaseFunction>(new UniformPhaseFunction());
  EXPECT_EQ(mediumXML(medium, 0),
            "\t<precedence>10</precedence>\n"
            "\t<basic>\n"
            "\t\t<ior>1.5</ior>\n"
            "\t\t<cauchy_b_coeff>0</cauchy_b_coeff>\n"
            "\t\t<step_size>0.1</step_size>\n"
            "\t\t<subsurface_scattering>\n"
            "\t\t\t\t<scattering_coefficient>\n"
            "\t\t\t\t\t<constant>\n"
            "\t\t\t\t\t\t<uniform>\n"
            "\t\t\t\t\t\t\t<value>2</value>\n"
            "\t\t\t\t\t\t</uniform>\n"
            "\t\t\t\t\t</constant>\n"
            "\t\t\t\t</scattering_coefficient>\n"
            "\t\t\t\t<phase_function>\n"
            "\t\t\t\t\t<uniform>\n"
            "\t\t\t\t\t</uniform>\n"
            "\t\t\t\t</phase_function>\n"
            "\t\t</subsurface_scattering>\n"
            "\t</basic>\n");
}

// With neither part set the writer produces no text at all; each part is optional by itself.
TEST(MediumTest, SubsurfaceScatteringWritesOnlyWhatItHolds) {
  SubsurfaceScattering scattering;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { scattering.writeXML(s, 0); }), "");
  // No g_spectrum is set, so the element is written with its open and close tags and nothing
  // between them.
  scattering.phase_function = Reference<PhaseFunction>(new HenyeyGreensteinPhaseFunction());
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { scattering.writeXML(s, 0); }),
            "\t<phase_function>\n"
            "\t\t<henyey_greenstein>\n"
            "\t\t</henyey_greenstein>\n"
            "\t</phase_function>\n");
}

// A phase function writes its own tag at the depth it is given, so depth 0 means no tab. The
// medium and scattering writers start one level deeper.
TEST(MediumTest, PhaseFunctionsAndTheEmptyPhaseFunctionElement) {
  EXPECT_EQ(testsupport::writtenText([](OStream& s) { UniformPhaseFunction().writeXML(s, 0); }),
            "<uniform>\n</uniform>\n");
  HenyeyGreensteinPhaseFunction forward;
  forward.g_spectrum = Reference<Spectrum>(new UniformSpectrum(0.8));
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { forward.writeXML(s, 1); }),
            "\t<henyey_greenstein>\n"
            "\t\t<g_spectrum>\n"
            "\t\t\t<uniform>\n"
            "\t\t\t\t<value>0.8</value>\n"
            "\t\t\t</uniform>\n"
            "\t\t</g_spectrum>\n"
            "\t</henyey_greenstein>\n");
  // Called without a phase function, the helper still writes the enclosing element, empty, at
  // exactly the given depth of two tabs.
  EXPECT_EQ(testsupport::writtenText([](OStream& s) { writePhaseFunctionElement(s, 2); }),
            "\t\t<phase_function>\n\t\t</phase_function>\n");
  EXPECT_EQ(UniformPhaseFunction().getType(), 0);
  EXPECT_EQ(forward.getType(), 1);
}

TEST(MediumTest, PredefinedMediaWriteTheirQuantities) {
  Atmosphere atmosphere(2);
  atmosphere.center = Vec3d{1, 2, 3};
  struct Case {
    // Points at the locals of this test, which must stay alive until the loop over the table has
    // ended.
    const Medium* medium;
    int32_t type;
    std::string body;
  };
  const Dermis dermis(0.05);
  // The order of the arguments matters: 0.1 comes out as the melanin fraction and 0.5 as the type
  // blend.
  const Epidermis epidermis(0.1, 0.5);
  const Case cases[] = {
      {&dermis, 1, "\t<dermis>\n\t\t<hemoglobin_fraction>0.05</hemoglobin_fraction>\n\t</dermis>\n"},
      {&epidermis, 2,
       "\t<epidermis>\n\t\t<melanin_fraction>0.1</melanin_fraction>\n"
       "\t\t<melanin_type_blend>0.5</melanin_type_blend>\n\t</epidermis>\n"},
      {&atmosphere, 3, "\t<atmosphere>\n\t\t<center>1 2 3</center>\n\t\t<turbidity>2</turbidity>\n\t</atmosphere>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.medium->getType(), c.type);
    // The precedence line comes ahead of each medium's own element, so the table holds only the
    // part that differs.
    EXPECT_EQ(mediumXML(*c.medium, 0), "\t<precedence>10</precedence>\n" + c.body);
  }
  EXPECT_EQ(BasicMedium().getType(), 0);
}

// ---- Materials bound to media ----

// A scene holding a medium node named Water (uid 1) and a material node named Glass (uid 2).
class TransmissiveTest : public ::testing::Test {
 protected:
  // The order of the two addChild calls decides the uids the tests rely on. Were Glass added
  // first, uid 1 would name a material and the binding tests would fail. The root keeps uid 0.
  void SetUp() override {
    water_->setName(String("Water"));
    root_->addChild(water_);
    glass_->setName(String("Glass"));
    root_->addChild(glass_);
  }
  // Puts the material into a new material node under the root and binds it alone.
  void bind(const Reference<Material>& material, SceneNode* parent = nullptr) {
    // A fresh node is made for each call, so binding one material twice leaves two nodes holding
    // it. The node has to be added before the visit, because the lookup needs a root above it; a
    // parent outside the scene makes it throw.
    Reference<SceneNodeMaterial> owner(new SceneNodeMaterial());
    owner->material = material;
    (parent ? parent : root_.get())->addChild(owner);
    NodeVisitor binder(VISIT_BIND_UIDS);
    // Only the new node is visited. Glass, which is also under the root, takes no part in the
    // binding.
    owner->doVisit(binder);
  }
  // Calls doWriteXML directly, so the text holds the elements of the material's kind without a
  // surrounding material tag or name.
  static std::string kindXML(const Material& material, bool byUID) {
    WriteOptions options;
    options.referencesByUID = byUID;
    return testsupport::writtenText([&](OStream& stream) { material.doWriteXML(stream, 0, options); });
  }

  // The test framework builds a new fixture for each test, so a uid changed in one test does not
  // reach another.
  Reference<SceneNodeRoot> root_{new SceneNodeRoot()};
  Reference<SceneNodeMedium> water_{new SceneNodeMedium()};
  Reference<SceneNodeMaterial> glass_{new SceneNodeMaterial()};
};

TEST_F(TransmissiveTest, SpecularBindsItsMediumAndWritesItByUidOrName) {
  Reference<SpecularMaterial> specular(new SpecularMaterial());
  // Has to be set before bind, since it is the key of the lookup.
  specular->internal_medium.uid = 1;
  bind(specular);
  // Stops the test on failure, because the lines below write through the bound node.
  ASSERT_EQ(specular->internal_medium.node.get(), water_.get());
  EXPECT_TRUE(specular->referencesNode(water_.get()));
  EXPECT_FALSE(specular->referencesNode(glass_.get()));
  EXPECT_EQ(listOf(specular->getDependencyUIDs()), (std::vector<uint32_t>{1}));

  EXPECT_EQ(kindXML(*specular, true),
            "\t<internal_medium_uid>1</internal_medium_uid>\n"
            "\t<transparent>true</transparent>\n"
            "\t<layer>0</layer>\n");
  EXPECT_EQ(kindXML(*specular, false),
            "\t<internal_medium_name>Water</internal_medium_name>\n"
            "\t<transparent>true</transparent>\n"
            "\t<layer>0</layer>\n");
  // The written uid is the node's, not the stored one.
  water_->setUID(5);
  // The material still stores uid 1, so a 5 here can only come from the node.
  EXPECT_TRUE(kindXML(*specular, true).starts_with("\t<internal_medium_uid>5</internal_medium_uid>\n"));
}

// Each row makes a material with a given uid, binds it and compares the whole message. An empty
// message would not mean success; the successful cases in this suite compare with kNothingThrown
// instead.
TEST_F(TransmissiveTest, BindingFailuresOfTheThreeKinds) {
  struct Case {
    const char* what;
    std::function<Reference<Material>()> make;
    // False puts the material under a loose node, so the search for a root fails before the uid
    // matters: uid 1 would be found in the scene.
    bool inScene;
    std::string message;
  };
  auto specular = [](uint32_t uid) {
    Reference<SpecularMaterial> m(new SpecularMaterial());
    m->internal_medium.uid = uid;
    return Reference<Material>(m);
  };
  auto glossy = [](uint32_t uid) {
    Reference<GlossyTransparent> m(new GlossyTransparent());
    m->internal_medium.uid = uid;
    return Reference<Material>(m);
  };
  auto transmitter = [](uint32_t uid) {
    Reference<DiffuseTransmitter> m(new DiffuseTransmitter());
    m->internal_medium.uid = uid;
    return Reference<Material>(m);
  };
  // Uid 2 finds Glass, which has the wrong type, while 42 finds nothing, hence two messages. An
  // unset uid is looked up like any other number: no node here has 4294967295, so specular fails
  // with that number in its message.
  const Case cases[] = {
      {"uid names a material node", [&] { return specular(2); }, true,
       "Referenced node did not have type SceneNodeMedium"},
      {"uid names nothing", [&] { return glossy(42); }, true, "Failed to find medium for UID 42"},
      {"unset uid under a root of uid 0", [&] { return specular(none); }, true,
       "Failed to find medium for UID 4294967295"},
      {"transmitter uid names nothing", [&] { return transmitter(42); }, true, "Failed to find medium for UID 42"},
      {"specular outside a scene", [&] { return specular(1); }, false,
       "Could not find root node in SpecularMaterial::doVisit()."},
      {"glossy outside a scene", [&] { return glossy(1); }, false,
       "Could not find root node in GlossyTransparent::doVisit()."},
      {"transmitter outside a scene", [&] { return transmitter(1); }, false,
       "Could not find root node in DiffuseTransmitter::doVisit()."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reference<SceneNodeMaterial> loose(new SceneNodeMaterial());  // a parent that is no root
    const Reference<Material> material = c.make();
    // A null parent makes bind fall back to the scene's root.
    EXPECT_EQ(messageOf([&] { bind(material, c.inScene ? nullptr : loose.get()); }), c.message);
  }
}

// The unset uid is searched for as it stands. Once the root carries the same value the lookup
// succeeds, and the failure moves on to the type check.
TEST_F(TransmissiveTest, UnsetUidUnderARootWithoutUidFindsTheRootItself) {
  root_->setUID(none);
  Reference<GlossyTransparent> glossy(new GlossyTransparent());
  EXPECT_EQ(messageOf([&] { bind(glossy); }), "Referenced node did not have type SceneNodeMedium");
}

TEST_F(TransmissiveTest, UidOffsetAndRebindingLeaveBoundMediaAlone) {
  Reference<SpecularMaterial> specular(new SpecularMaterial());
  Reference<GlossyTransparent> glossy(new GlossyTransparent());
  Reference<DiffuseTransmitter> transmitter(new DiffuseTransmitter());
  specular->internal_medium.uid = 5;
  transmitter->internal_medium.uid = 5;
  // The materials are visited directly with a null owner. An offset visit needs no root, whereas a
  // bind visit does.
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 100;
  for (const Reference<Material>& m :
       {Reference<Material>(specular), Reference<Material>(glossy), Reference<Material>(transmitter)})
    m->visit(offset, nullptr);
  EXPECT_EQ(specular->internal_medium.uid, 105u);
  // An unset uid is left out of the offset. Plain 32-bit addition would have wrapped 4294967295 +
  // 100 round to 99, which could name a real node.
  EXPECT_EQ(glossy->internal_medium.uid, none);
  EXPECT_EQ(transmitter->internal_medium.uid, 105u);

  // The offset left 105 here, which names no node in this scene, so a valid uid is put back before
  // binding.
  specular->internal_medium.uid = 1;
  bind(specular);
  specular->internal_medium.uid = 2;  // a material node: a new lookup would fail
  // The material is already bound, so the second visit keeps its node and never looks at uid 2.
  EXPECT_EQ(messageOf([&] { bind(specular); }), testsupport::kNothingThrown);
  EXPECT_EQ(specular->internal_medium.node.get(), water_.get());
}

// An unset uid is legal for this kind: binding passes quietly and the dependency list is empty.
// The specular kind throws for the same uid, since it needs a medium.
TEST_F(TransmissiveTest, DiffuseTransmitterWithoutMediumBindsNothingAndWritesNoMediumLine) {
  Reference<DiffuseTransmitter> transmitter(new DiffuseTransmitter());
  EXPECT_EQ(messageOf([&] { bind(transmitter); }), testsupport::kNothingThrown);
  EXPECT_FALSE(transmitter->internal_medium.isBound());
  EXPECT_TRUE(transmitter->getDependencyUIDs().empty());
  EXPECT_EQ(kindXML(*transmitter, true),
            "\t<albedo>\n"
            "\t\t<constant>\n"
            "\t\t\t<rgb>\n"
            "\t\t\t\t<rgb>0.5 0.5 0.5</rgb>\n"
            "\t\t\t\t<gamma>2.2</gamma>\n"
            "\t\t\t</rgb>\n"
            "\t\t</constant>\n"
            "\t</albedo>\n"
            "\t<layer>0</layer>\n");

  // The earlier bind left the material unbound, so this second one does perform the lookup.
  transmitter->internal_medium.uid = 1;
  transmitter->layer = 3;
  bind(transmitter);
  EXPECT_EQ(transmitter->getMaxLayerIndex(), 3u);
  // The medium line comes last here, after the layer, while specular and glossy materials write it
  // first.
  EXPECT_TRUE(kindXML(*transmitter, false)
                  .ends_with("\t<layer>3</layer>\n\t<internal_medium_name>Water</internal_medium_name>\n"));
}

// Without a bound node the list falls back to the stored uid. Specular and glossy materials list
// even the unset value, so callers can meet 4294967295 there; the transmitter lists a uid only
// once one is set.
TEST_F(TransmissiveTest, UnboundDependencyLists) {
  EXPECT_EQ(listOf(SpecularMaterial().getDependencyUIDs()), (std::vector<uint32_t>{none}));
  EXPECT_EQ(listOf(GlossyTransparent().getDependencyUIDs()), (std::vector<uint32_t>{none}));
  DiffuseTransmitter transmitter;
  transmitter.internal_medium.uid = 9;
  EXPECT_EQ(listOf(transmitter.getDependencyUIDs()), (std::vector<uint32_t>{9}));
}

// The constant stands two tabs below the exponent tag instead of one, and the comparison depends
// on it.
TEST_F(TransmissiveTest, DefaultGlossyTransparentWritesItsExponentSecond) {
  Reference<GlossyTransparent> glossy(new GlossyTransparent());
  glossy->internal_medium.uid = 1;
  bind(glossy);
  EXPECT_EQ(kindXML(*glossy, true),
            "\t<internal_medium_uid>1</internal_medium_uid>\n"
            "\t<exponent>\n"
            "\t\t\t<constant>5000</constant>\n"
            "\t</exponent>\n"
            "\t<layer>0</layer>\n");
}

TEST_F(TransmissiveTest, SpecularWithEveryOptionalPartInItsPlace) {
  Reference<SpecularMaterial> specular(new SpecularMaterial());
  specular->internal_medium.uid = 1;
  // Binding comes first because writing an unbound specular material throws.
  bind(specular);
  specular->transparent = false;
  specular->bump = Reference<DisplacementParam>(new ConstantDisplacementParam(0.1));
  specular->layer = -1;
  Reference<TabulatedSpectralData> table(new TabulatedSpectralData());
  // The shape gives one row of two columns, so two values are added, and they appear on a single
  // line without indentation.
  table->setShape(1, 2, 2);
  table->values.push_back(0.25);
  table->values.push_back(0.5);
  specular->tabulated_transmission_coefficient = table;
  // The leading space has to survive, so the text is written as it is inside a CDATA section.
  specular->private_data = String(" raw");

  // Fixes the order of the optional parts: bump goes before the layer, the table and the private
  // data after it.
  EXPECT_EQ(kindXML(*specular, true),
            "\t<internal_medium_uid>1</internal_medium_uid>\n"
            "\t<transparent>false</transparent>\n"
            "\t<bump>\n"
            "\t\t<constant>\n"
            "\t\t\t0.1\n"
            "\t\t</constant>\n"
            "\t</bump>\n"
            "\t<layer>-1</layer>\n"
            "\t<tabulated_transmission_coefficient>\n"
            "\t\t\t<start_wavelength>0</start_wavelength>\n"
            "\t\t\t<end_wavelength>0</end_wavelength>\n"
            "\t\t\t<num_rows>1</num_rows>\n"
            "\t\t\t<num_columns>2</num_columns>\n"
            "\t\t\t<values>\n"
            "0.25 0.5\n"
            "\t\t\t</values>\n"
            "\t</tabulated_transmission_coefficient>\n"
            "\t<private_data><![CDATA[ raw]]></private_data>\n");
  EXPECT_FALSE(specular->hasDisplacement());  // bump alone does not displace
  specular->displacement = Reference<DisplacementParam>(new ConstantDisplacementParam(0.1));
  EXPECT_TRUE(specular->hasDisplacement());
}

TEST_F(TransmissiveTest, WritingAnUnboundSpecularOrGlossyMaterialIsRefused) {
  Reference<SpecularMaterial> specular(new SpecularMaterial());
  // The message quotes both the name and the stored uid, so both are set to recognisable values.
  specular->name = String("Glass");
  specular->internal_medium.uid = 4;
  BufferOStream stream;
  EXPECT_EQ(messageOf([&] { specular->doWriteXML(stream, 0, WriteOptions()); }),
            "The internal medium of material 'Glass' (UID 4) was not bound; finalise the scene before writing it.");
  // The refusal has to come before the first byte, otherwise a failed write would leave half an
  // element in the stream.
  EXPECT_EQ(stream.buffer().toStdString(), "");
  GlossyTransparent glossy;
  // Only the fact of an exception is checked here; the wording is compared for specular alone.
  EXPECT_NE(messageOf([&] { glossy.doWriteXML(stream, 0, WriteOptions()); }), testsupport::kNothingThrown);
}

// Material codes are counted apart from medium codes: 2 is the diffuse transmitter here and the
// epidermis among the media.
TEST_F(TransmissiveTest, TypeCodesAndNames) {
  EXPECT_EQ(SpecularMaterial().getType(), 6);
  EXPECT_EQ(SpecularMaterial().getTypeName(), "specular");
  EXPECT_EQ(GlossyTransparent().getType(), 7);
  EXPECT_EQ(GlossyTransparent().getTypeName(), "glossy_transparent");
  EXPECT_EQ(DiffuseTransmitter().getType(), 2);
  EXPECT_EQ(DiffuseTransmitter().getTypeName(), "diffuse_transmitter");
}

}  // namespace
}  // namespace Zorvan
