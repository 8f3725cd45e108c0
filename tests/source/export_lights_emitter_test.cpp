// The light emitter material: one "defaultLight" diffuse material node per light, emitting the light tag's
// spectrum (peak, RGB, black body, uniform; every other choice RGB) on the tag's light layer, or without a tag
// the host light's colour times brightness on light layer 0; the context keeps the latest node's uid.
#include "source/export/EmitterMaterials.h"

#include "olight.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "tests/source/export_lights_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace lighttest;
using ::testing::ElementsAre;

// The node written at depth 0 around the spectrum's lines (written at depth 4) and the layer.
std::string emitterNodeText(std::uint32_t uid, const std::string& spectrum, int layer) {
  // Builds the full text, so a comparison also catches changes in element order, indentation or
  // extra elements. The spectrum goes in verbatim: it must bring its own four tabs and end in a
  // line break.
  return "<material>\n"
         "\t<uid>" +
         std::to_string(uid) +
         "</uid>\n"
         "\t<name>defaultLight</name>\n"
         "\t<diffuse>\n"
         "\t\t<base_emission>\n"
         "\t\t\t<constant>\n" +
         spectrum +
         "\t\t\t</constant>\n"
         "\t\t</base_emission>\n"
         "\t\t<random_triangle_colours>false</random_triangle_colours>\n"
         "\t\t<layer>" +
         std::to_string(layer) +
         "</layer>\n"
         "\t</diffuse>\n"
         "</material>\n";
}

// Takes the numbers as text, because the test is also about how they are printed: a
// single-precision 2.2 widened to double appears as 2.200000047683716.
std::string rgbLines(const std::string& rgb, const std::string& gamma) {
  return "\t\t\t\t<rgb>\n\t\t\t\t\t<rgb>" + rgb + "</rgb>\n\t\t\t\t\t<gamma>" + gamma + "</gamma>\n\t\t\t\t</rgb>\n";
}

using EmitterTest = LightExportTest;

TEST_F(EmitterTest, WithoutTagTheHostColourTimesBrightnessOnLayerZero) {
  BaseObject* light = addLight(doc(), LIGHT_TYPE_OMNI);
  // Times the brightness 2, the colour (1, 0.5, 0.25) becomes the "2 1 0.5" expected below; values
  // above 1 are not clamped.
  light->GetDataInstance()->SetVector(LIGHT_COLOR, Vector(1.0f, 0.5f, 0.25f));
  light->GetDataInstance()->SetReal(LIGHT_BRIGHTNESS, 2.0f);
  context().getOrAssignId(-1);  // the sky's layer came first: light layer 0 gets the next index

  ASSERT_TRUE(makeLightEmitterMaterial(exporter(), light));

  ASSERT_EQ(nodes().size(), 1u);
  // The first node of a new export gets uid 1, and the context must name that node.
  EXPECT_EQ(context().lightMaterialUid, 1u);
  // The gamma is the host's single-precision 2.2.
  EXPECT_EQ(testsupport::nodeXml(*nodes()[0]), emitterNodeText(1, rgbLines("2 1 0.5", "2.200000047683716"), 1));
  // Key -1 took index 0 beforehand, so light layer 0 is left with index 1, the layer in the node
  // text above.
  EXPECT_EQ(context().lightLayerIds, (std::map<LONG, LONG>{{-1, 0}, {0, 1}}));
}

// One spectrum case: the change is applied to a new tag's settings, and the spectrum is the exact
// text expected inside the node. The name becomes part of the test's name, so it has to be unique
// and made of letters and digits.
struct TagCase {
  const char* name;
  std::function<void(BaseContainer&)> change;
  std::string spectrum;
};

class EmitterTagTest : public LightExportTest, public testing::WithParamInterface<TagCase> {};

TEST_P(EmitterTagTest, TheTagChoosesTheSpectrum) {
  // Starts from the values of a new tag, so a case states only what it changes and everything else
  // is tested at its initial value.
  BaseContainer settings = lightTagInitValues();
  GetParam().change(settings);
  BaseObject* light = addLight(doc(), LIGHT_TYPE_SPOT);
  // The host colour is not used once a tag is there.
  light->GetDataInstance()->SetVector(LIGHT_COLOR, Vector(0.1f, 0.2f, 0.3f));
  addLightTag(light, settings);

  ASSERT_TRUE(makeLightEmitterMaterial(exporter(), light));
  ASSERT_EQ(nodes().size(), 1u);
  // No sky layer was registered here, so the tag's light layer is the first one seen and gets
  // index 0, unlike in the test without a tag.
  EXPECT_EQ(testsupport::nodeXml(*nodes()[0]), emitterNodeText(1, GetParam().spectrum, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Spectra, EmitterTagTest,
    testing::Values(
        TagCase{"NewTagIsWhiteRgb", [](BaseContainer&) {}, rgbLines("1 1 1", "2.200000047683716")},
        TagCase{"Rgb",
                [](BaseContainer& bc) {
                  // The blue of 4 must pass through unclamped, and the gamma of 1 shows that the
                  // tag's own gamma is used.
                  bc.SetVector(LIGHTTAG_RGB_COLOUR, Vector(0.5f, 0.25f, 4.0f));
                  bc.SetReal(LIGHTTAG_RGB_GAMMA, 1.0f);
                },
                rgbLines("0.5 0.25 4", "1")},
        TagCase{"UnknownChoiceIsRgb",
                [](BaseContainer& bc) {
                  // A number that none of the named spectrum choices has. The gamma is left alone,
                  // so the expected 2.2 comes from the tag's initial values.
                  bc.SetLong(LIGHTTAG_SPECTRUM, 1220);
                  bc.SetVector(LIGHTTAG_RGB_COLOUR, Vector(0.0f, 0.5f, 1.0f));
                },
                rgbLines("0 0.5 1", "2.200000047683716")},
        TagCase{"MissingRgbValuesReadZero", [](BaseContainer& bc) { bc.FlushAll(); }, rgbLines("0 0 0", "0")},
        TagCase{"BlackBody",
                [](BaseContainer& bc) {
                  bc.SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_BLACKBODY);
                  bc.SetReal(LIGHTTAG_BLACKBODY_TEMPERATURE, 3200.0f);
                  // The gain is passed on as its own element and not multiplied into the
                  // temperature.
                  bc.SetReal(LIGHTTAG_BLACKBODY_GAIN, 0.5f);
                },
                "\t\t\t\t<blackbody>\n\t\t\t\t\t<temperature>3200</temperature>\n\t\t\t\t\t<gain>0.5</gain>\n"
                "\t\t\t\t</blackbody>\n"},
        TagCase{"Uniform",
                [](BaseContainer& bc) {
                  bc.SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_UNIFORM);
                  bc.SetReal(LIGHTTAG_UNIFORM_VALUE, 7.5f);
                },
                "\t\t\t\t<uniform>\n\t\t\t\t\t<value>7.5</value>\n\t\t\t\t</uniform>\n"},
        TagCase{"Peak",
                [](BaseContainer& bc) {
                  bc.SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_PEAK);
                  bc.SetReal(LIGHTTAG_PEAK_MIN, 400.0f);
                  bc.SetReal(LIGHTTAG_PEAK_WIDTH, 50.0f);
                  bc.SetReal(LIGHTTAG_PEAK_VALUE, 20.0f);
                  bc.SetReal(LIGHTTAG_BASE_VALUE, 0.25f);
                },
                "\t\t\t\t<peak>\n\t\t\t\t\t<peak_min>400</peak_min>\n\t\t\t\t\t<peak_width>50</peak_width>\n"
                "\t\t\t\t\t<peak_value>20</peak_value>\n\t\t\t\t\t<base_value>0.25</base_value>\n\t\t\t\t</peak>\n"},
        TagCase{"PeakWithoutValuesReadsZero",
                [](BaseContainer& bc) {
                  // The container is emptied first and the choice set afterwards; the other way
                  // round the choice would be lost too, and the light would fall back to RGB as in
                  // the case with missing RGB values.
                  bc.FlushAll();
                  bc.SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_PEAK);
                },
                "\t\t\t\t<peak>\n\t\t\t\t\t<peak_min>0</peak_min>\n\t\t\t\t\t<peak_width>0</peak_width>\n"
                "\t\t\t\t\t<peak_value>0</peak_value>\n\t\t\t\t\t<base_value>0</base_value>\n\t\t\t\t</peak>\n"}),
    [](const testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST_F(EmitterTest, EveryLightGetsItsOwnNodeOnItsTagsLayer) {
  // Layers 3, none (0), 3 again and 7: indices in order of first use.
  BaseContainer layer3 = lightTagInitValues();
  layer3.SetLong(LIGHTTAG_LIGHT_LAYER, 3);
  BaseContainer layer7 = lightTagInitValues();
  layer7.SetLong(LIGHTTAG_LIGHT_LAYER, 7);
  BaseObject* a = addLight(doc(), LIGHT_TYPE_OMNI);
  addLightTag(a, layer3);
  // Has no tag and so falls to light layer 0, which then gets an index of its own between those of
  // layers 3 and 7.
  BaseObject* b = addLight(doc(), LIGHT_TYPE_OMNI);
  BaseObject* c = addLight(doc(), LIGHT_TYPE_OMNI);
  addLightTag(c, layer3);
  BaseObject* d = addLight(doc(), LIGHT_TYPE_OMNI);
  addLightTag(d, layer7);

  std::vector<std::uint32_t> latest;
  for (BaseObject* light : {a, b, c, d}) {
    ASSERT_TRUE(makeLightEmitterMaterial(exporter(), light));
    // The context holds only the latest uid, so it is read after each light; together the readings
    // show that no light reuses an earlier node, not even c, whose settings equal a's.
    latest.push_back(context().lightMaterialUid);
  }
  EXPECT_THAT(latest, ElementsAre(1u, 2u, 3u, 4u));

  std::vector<std::uint32_t> layers;
  for (Zorvan::SceneNode* node : nodesOfType(Zorvan::NODE_TYPE_MATERIAL)) {
    EXPECT_EQ(node->getName().toStdString(), "defaultLight");
    // Each of these materials sits on one layer, so its highest layer index is that layer's index.
    layers.push_back(Zorvan::SceneNodeMaterial::getHeldMaterial(node)->getMaxLayerIndex());
  }
  // Layer 3 comes first and gets 0, layer 0 gets 1, the second use of 3 finds 0 again, and 7 gets
  // 2. The indices follow first use, not the size of the layer number.
  EXPECT_THAT(layers, ElementsAre(0u, 1u, 0u, 2u));
  EXPECT_EQ(context().lightLayerIds, (std::map<LONG, LONG>{{0, 1}, {3, 0}, {7, 2}}));
}

TEST_F(EmitterTest, NoLightNoNode) {
  // A null light is refused before anything is made: no node appears, and the context's uid stays
  // at the value that stands for no node.
  EXPECT_FALSE(makeLightEmitterMaterial(exporter(), nullptr));
  EXPECT_TRUE(nodes().empty());
  EXPECT_EQ(context().lightMaterialUid, NO_NODE_UID);
}

}  // namespace
