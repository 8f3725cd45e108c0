// The environment: the white emitter without render settings, no environment, the sun and sky with its
// direction, sky model and light layers, and a custom material used as background.
#include "source/export/BackgroundExport.h"

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/GeResource.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/harness/HostHarness.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/SunSkyMaterial.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/export/ExportContext.h"
#include "source/export/RenderSettingsIds.h"
#include "source/export/SceneExporter.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_test_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace exporttest;

// Each test fills the host document, then calls background(), which runs addBackgroundSettings on
// a new context, exporter and empty root and returns the one node that came out. The context and
// exporter remain as members, so a test can go on to check the light layers and layer ids the same
// run left behind.
class BackgroundTest : public testing::Test {
 protected:
  BackgroundTest() {
    // The custom material as the plug-in registers it, for the background-material cases.
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    resource.Init();
    // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a constructor; a
    // failed registration is reported and the test body still runs.
    EXPECT_TRUE(registerCustomZorvanMaterial());
  }
  // The plug-in path and the resource are globals that outlive the fixture, so they are reset
  // here. This body runs before the members are destroyed, so host_ still exists at that point.
  ~BackgroundTest() override {
    resource.Free();
    gPluginPath = Filename();
  }

  BaseDocument* doc() { return host_.document(); }

  // The background node that addBackgroundSettings adds under render settings with these parameters (none:
  // a document without the render-settings video post).
  Reference<Zorvan::SceneNodeBackgroundSettings> background(const BaseContainer* settings, bool expected = true) {
    // A test may call this several times on one document; it then relies on the export reading the
    // settings passed last, as the final emitting-material case does after three unusable ones.
    if (settings) addRenderSettingsPost(doc(), *settings);
    context_ =
        std::make_unique<ExportContext>(doc(), Filename((dir_ / "bg.zvs").c_str()), nullptr, 0, 320, 240, 0, 0, 0, 0);
    exporter_ = std::make_unique<SceneExporter>();
    exporter_->setContext(context_.get());
    exporter_->root = new Zorvan::SceneNodeRoot();
    // The result and the node are separate matters: even when the call returns false, the root
    // must have received exactly one child.
    EXPECT_EQ(addBackgroundSettings(*exporter_), expected);
    EXPECT_EQ(exporter_->root->getChildren().size(), 1u);
    // The cast is unchecked. It relies on the root having started empty, so that child 0 can only
    // be what addBackgroundSettings added.
    return Reference<Zorvan::SceneNodeBackgroundSettings>(
        static_cast<Zorvan::SceneNodeBackgroundSettings*>(exporter_->root->getChildren()[0].get()));
  }

  std::vector<std::string> layerNames() const {
    std::vector<std::string> names;
    // The list can hold null entries for indices that no layer has claimed; they appear as empty
    // names, so a gap shows up in the comparison.
    for (const Reference<Zorvan::LayerSetting>& layer : exporter_->lightLayers)
      names.push_back(layer ? layer->name.toStdString() : "");
    return names;
  }

  BaseContainer sunSky() {
    BaseContainer rs = newRenderSettings();
    rs.SetLong(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_SUN_SKY);
    rs.SetReal(ZORVAN_RS_TURBIDITY, 2.5f);
    return rs;
  }

  HostHarness host_;
  testsupport::TemporaryFolder dir_{"zv_export_background"};
  // Declared before exporter_, so it is destroyed after it: the exporter is given only a raw
  // pointer to this context.
  std::unique_ptr<ExportContext> context_;
  std::unique_ptr<SceneExporter> exporter_;
};

TEST_F(BackgroundTest, WithoutRenderSettingsTheBackgroundIsAWhiteEmitter) {
  auto node = background(nullptr);
  // The cast gives null for any other material type, so the ASSERT has to come before the fields
  // are read.
  auto* white = dynamic_cast<Zorvan::DiffuseMaterial*>(node->background_material.get());
  ASSERT_TRUE(white);
  EXPECT_FALSE(white->albedo);
  EXPECT_TRUE(white->base_emission);
  EXPECT_FALSE(node->emission_scale);
}

TEST_F(BackgroundTest, EnvironmentNoneLeavesTheNodeEmpty) {
  // Both values are a valid choice of no background: the call still returns true, unlike a
  // background material that cannot be used, which returns false.
  for (LONG environment : {LONG(ZORVAN_RS_ENVIRONMENT_NONE), LONG(0)}) {
    BaseContainer rs = newRenderSettings();
    rs.SetLong(ZORVAN_RS_ENVIRONMENT, environment);
    auto node = background(&rs);
    EXPECT_FALSE(node->background_material) << environment;
    EXPECT_FALSE(node->emission_scale) << environment;
  }
}

TEST_F(BackgroundTest, SunAndSkyOnOneLayer) {
  BaseContainer rs = sunSky();
  rs.SetBool(ZORVAN_RS_EXTRA_ATMOSPHERIC, TRUE);
  auto node = background(&rs);
  auto* sky = dynamic_cast<Zorvan::SunSkyMaterial*>(node->background_material.get());
  ASSERT_TRUE(sky);
  // No direction object is linked, so the direction is the default (1, 1, 1), which is not
  // normalised.
  EXPECT_EQ(sky->sundir.x, 1.0);
  EXPECT_EQ(sky->sundir.y, 1.0);
  EXPECT_EQ(sky->sundir.z, 1.0);
  // 2.5 has an exact binary form, so the value survives the way from float to the material and can
  // be compared without a tolerance.
  EXPECT_EQ(sky->turbidity, 2.5);
  EXPECT_TRUE(sky->extra_atmospheric);
  EXPECT_TRUE(sky->enable_sky);
  EXPECT_EQ(sky->sun_layer, 0u);
  EXPECT_EQ(sky->sky_layer, 0u);
  EXPECT_EQ(sky->model.toStdString(), "original");
  EXPECT_EQ(layerNames(), (std::vector<std::string>{"Sun/Sky"}));
  // A shared layer is registered under key -1 alone; key -2 appears only when the sun has a layer
  // of its own.
  EXPECT_EQ(context_->lightLayerIds, (std::map<LONG, LONG>{{-1, 0}}));
}

TEST_F(BackgroundTest, SunAndSkyOnTwoLayersWithADirectionObject) {
  BaseObject* sun = BaseObject::Alloc(Olight);
  // Turned so that its z axis points along +y (host): the sun lies the other way, along -y.
  sun->SetMl(Matrix(Vector(), Vector(1, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0)));
  doc()->InsertObject(sun, nullptr, nullptr);
  BaseContainer rs = sunSky();
  rs.SetBool(ZORVAN_RS_SEPARATE_SUN_SKY_LAYERS, TRUE);
  rs.SetBool(ZORVAN_RS_CAPTURED_SIMULATION_SKY, TRUE);
  rs.SetLink(ZORVAN_RS_SUN_DIRECTION_OBJECT, sun);
  auto node = background(&rs);
  auto* sky = dynamic_cast<Zorvan::SunSkyMaterial*>(node->background_material.get());
  ASSERT_TRUE(sky);
  // The object's z axis is (0, 1, 0) in the host. Reversed it is (0, -1, 0), and exchanging y and
  // z for the scene's axes gives (0, 0, -1).
  EXPECT_EQ(sky->sundir.x, 0.0);
  EXPECT_EQ(sky->sundir.y, 0.0);
  EXPECT_EQ(sky->sundir.z, -1.0);
  EXPECT_EQ(sky->sun_layer, 0u);
  EXPECT_EQ(sky->sky_layer, 1u);
  EXPECT_EQ(sky->model.toStdString(), "captured-simulation");
  EXPECT_EQ(layerNames(), (std::vector<std::string>{"Sun", "Sky"}));
  // The sun takes its index before the sky, so key -2 gets 0 and key -1 gets 1, matching sun_layer
  // and sky_layer above.
  EXPECT_EQ(context_->lightLayerIds, (std::map<LONG, LONG>{{-2, 0}, {-1, 1}}));
}

TEST_F(BackgroundTest, OnlyAnEmittingCustomMaterialServesAsBackground) {
  BaseMaterial* standard = BaseMaterial::Alloc(Mmaterial);
  BaseMaterial* dark = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  BaseMaterial* glowing = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  for (BaseMaterial* m : {standard, dark, glowing}) doc()->InsertMaterial(m);
  // Only this material has emission switched on; the dark one keeps its registered defaults, so
  // emission is what separates the two.
  glowing->GetDataInstance()->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  glowing->GetDataInstance()->SetBool(ZMAT_USE_EMISSION_SCALE, TRUE);
  glowing->GetDataInstance()->SetLong(ZMAT_EMISSION_SCALE_MEASURE, ZMAT_MEASURE_LUMINANCE);
  glowing->GetDataInstance()->SetReal(ZMAT_EMISSION_SCALE_VALUE, 2000.0f);

  // The cast gives the braced list a single element type; a bare nullptr beside BaseMaterial
  // pointers would not deduce.
  for (BaseMaterial* unusable : {static_cast<BaseMaterial*>(nullptr), standard, dark}) {
    BaseContainer rs = newRenderSettings();
    rs.SetLong(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_BACKGROUND_MATERIAL);
    if (unusable) rs.SetLink(ZORVAN_RS_BACKGROUND_MATERIAL, unusable);
    auto node = background(&rs, false);
    EXPECT_FALSE(node->background_material);
    EXPECT_FALSE(node->emission_scale);
  }

  BaseContainer rs = newRenderSettings();
  rs.SetLong(ZORVAN_RS_ENVIRONMENT, ZORVAN_RS_ENVIRONMENT_BACKGROUND_MATERIAL);
  rs.SetLink(ZORVAN_RS_BACKGROUND_MATERIAL, glowing);
  auto node = background(&rs);
  ASSERT_TRUE(node->background_material);
  // The exported material carries this fixed name, whatever the host material is called.
  EXPECT_EQ(node->background_material->name.toStdString(), "background_material");
  ASSERT_TRUE(node->emission_scale);
  EXPECT_EQ(node->emission_scale->measure, Zorvan::EmissionScale::LUMINANCE);
  EXPECT_EQ(node->emission_scale->value, 2000.0);
  EXPECT_EQ(node->emission_scale->material_uid, Zorvan::SceneNode::NO_UID);
}

}  // namespace
