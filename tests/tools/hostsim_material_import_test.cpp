// The demo document's materials written to a material file by the plug-in's own material export and imported
// again through hostsim's material import: the custom materials it makes hold what the export wrote.
#include "tools/hostsim/MaterialFileImport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseShader.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/shader/ChannelValueSources.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/ZslShader.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/FailingReads.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/MaterialFiles.h"
#include "tools/hostsim/PluginSession.h"
#include "tools/hostsim/SceneExport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DemoMaterialRoundTripTest : public testing::Test {
 protected:
  // Every material of the document exported into one material file, as hostsim's materials verb writes it.
  std::string exportMaterials(BaseDocument* document) {
    const std::string file = folder_ / "demo.zvm";
    writeMaterialFile(document, file);
    return file;
  }

  BaseMaterial* named(BaseDocument* document, const std::string& name) {
    for (BaseMaterial* m = document->GetFirstMaterial(); m; m = m->GetNext())
      if (toStdString(m->GetName()) == name) return m;
    return nullptr;
  }

  HostHarness host_;
  testsupport::TemporaryFolder folder_{"zv_demo_import"};
  testsupport::ScopedEnv dataHome_{"XDG_DATA_HOME", folder_ / "data"};
};

TEST_F(DemoMaterialRoundTripTest, ImportedMaterialsHoldWhatTheExportWrote) {
  PluginSession plugin(ZV_PLUGIN_FOLDER);
  ASSERT_TRUE(plugin.started()) << plugin.error();
  BaseDocument* document = host_.document();
  buildDemoDocument(document);
  const std::string file = exportMaterials(document);
  const std::vector<std::string> before = describeMaterials(document);

  const MaterialImportResult result = runMaterialImport(host_, document, file);
  ASSERT_EQ(result.failure, "");
  EXPECT_THAT(result.messages, IsEmpty());
  EXPECT_THAT(host_.messageDialogs(), IsEmpty());
  // The new materials come first, in the reverse order of their making; the blend's two materials are made
  // where the blend needs them, once. The host's standard material (with its specular channel) went out as a
  // Phong material; the scene's two fallback materials come along.
  std::vector<std::string> made = describeMaterials(document);
  made.resize(made.size() - before.size());
  EXPECT_THAT(made, ElementsAre("Glass: specular", "Frosted glass: glossy transparent", "Leaf: double-sided thin",
                                "Paper screen: diffuse transmitter", "Floor: Oren-Nayar", "Red plastic: Phong",
                                "Plastic and stone: blend", "Warm glow: diffuse", "Concrete: Phong", "default: diffuse",
                                "nullMat: null"));

  // The export writes colours times their scale; the import keeps albedo colours as they are, with scale 1.
  struct Expected {
    const char* material;
    LONG id;
    GeData value;
  };
  const Expected table[] = {
      {"Floor", ZMAT_SIGMA, GeData(0.35f)},
      {"Floor", ZMAT_ALBEDO_ENABLE, GeData(LONG(1))},
      {"Red plastic", ZMAT_ALBEDO_RGB, GeData(Vector(0.8f * 0.7f, 0.8f * 0.08f, 0.8f * 0.05f))},
      {"Red plastic", ZMAT_ALBEDO_RGB_SCALE, GeData(1.0f)},
      {"Red plastic", ZMAT_ALBEDO_RGB_GAMMA, GeData(2.2f)},
      {"Red plastic", ZMAT_PHONG_IOR, GeData(1.5f)},
      {"Red plastic", ZMAT_EXPONENT, GeData(800.0f)},
      {"Red plastic", ZMAT_EXPONENT_ENABLE, GeData(LONG(1))},
      {"Glass", ZMAT_SPECULAR_TRANSPARENT, GeData(LONG(1))},
      {"Glass", ZMAT_MEDIUM_ENABLE, GeData(LONG(1))},
      {"Glass", ZMAT_MEDIUM_PRECEDENCE, GeData(LONG(10))},
      {"Glass", ZMAT_MEDIUM_TYPE, GeData(LONG(ZMAT_MEDIUM_BASIC))},
      {"Glass", ZMAT_MEDIUM_IOR, GeData(1.5f)},
      {"Glass", ZMAT_MEDIUM_CAUCHY_B, GeData(0.0f)},
      // The export absorbs one minus the clear colour; the import gives the clear colour back.
      {"Glass", ZMAT_ABSORPTION_KIND, GeData(LONG(ZMAT_SPECTRUM_RGB))},
      {"Glass", ZMAT_ABSORPTION_RGB, GeData(Vector(1.0f))},
      {"Glass", ZMAT_ABSORPTION_RGB_SCALE, GeData(1.0f)},
      {"Frosted glass", ZMAT_EXPONENT, GeData(2000.0f)},
      {"Frosted glass", ZMAT_MEDIUM_IOR, GeData(1.45f)},
      {"Leaf", ZMAT_DST_IOR, GeData(1.5f)},
      {"Leaf", ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_SPECTRUM_KIND, GeData(LONG(ZMAT_SPECTRUM_UNIFORM))},
      {"Leaf", ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_UNIFORM, GeData(0.5f)},
      {"Leaf", ZMAT_DST_R_F + ZMAT_GROUP_VALUE, GeData(0.5f)},
      {"Leaf", ZMAT_ROUGHNESS + ZMAT_GROUP_VALUE, GeData(0.3f)},
      {"Leaf", ZMAT_DST_BACK_ROUGHNESS + ZMAT_GROUP_VALUE, GeData(0.3f)},
      {"Leaf", ZMAT_FRESNEL_SCALE + ZMAT_GROUP_VALUE, GeData(1.0f)},
      {"Leaf", ZMAT_DST_BACK_FRESNEL_SCALE + ZMAT_GROUP_VALUE, GeData(1.0f)},
      {"Leaf", ZMAT_DST_TRANSMITTANCE_ENABLE, GeData(LONG(1))},
      {"Paper screen", ZMAT_ALBEDO_RGB, GeData(Vector(0.8f * 0.9f))},
      {"Plastic and stone", ZMAT_BLEND_AMOUNT, GeData(0.5f)},
      {"Plastic and stone", ZMAT_BLEND_STEP, GeData(LONG(0))},
      {"Warm glow", ZMAT_ALBEDO_RGB, GeData(Vector(0.8f * 0.8f))},
      {"Warm glow", ZMAT_EMISSION_ENABLE, GeData(LONG(1))},
      {"Warm glow", ZMAT_EMISSION_KIND, GeData(LONG(ZMAT_SPECTRUM_BLACKBODY))},
      {"Warm glow", ZMAT_EMISSION_BB_TEMPERATURE, GeData(2700.0f)},
      {"Warm glow", ZMAT_EMISSION_BB_GAIN, GeData(1.0f)},
  };
  for (const Expected& e : table) {
    BaseMaterial* material = named(document, e.material);
    ASSERT_NE(material, nullptr) << e.material;
    EXPECT_TRUE(material->GetDataInstance()->GetData(e.id) == e.value) << e.material << " " << e.id;
  }

  const BaseContainer& mix = *named(document, "Plastic and stone")->GetDataInstance();
  EXPECT_EQ(mix.GetMaterialLink(ZMAT_BLEND_MATERIAL_A, document), named(document, "Red plastic"));
  EXPECT_EQ(mix.GetMaterialLink(ZMAT_BLEND_MATERIAL_B, document), named(document, "Floor"));
  // The leaf had no sides of its own: the export gave it the default material on both.
  const BaseContainer& leaf = *named(document, "Leaf")->GetDataInstance();
  EXPECT_EQ(leaf.GetMaterialLink(ZMAT_DST_FRONT_MATERIAL, document), named(document, "default"));
  EXPECT_EQ(leaf.GetMaterialLink(ZMAT_DST_BACK_MATERIAL, document), named(document, "default"));
  // The floor's noise shader went out as ZSL code and comes back as a ZSL channel shader holding it.
  auto* floorShader = static_cast<BaseShader*>(
      named(document, "Floor")->GetDataInstance()->GetLink(ZMAT_ALBEDO_SHADER, document, Xbase));
  ASSERT_NE(floorShader, nullptr);
  EXPECT_EQ(floorShader->GetType(), ID_ZSL_SHADER);
  EXPECT_EQ(toStdString(floorShader->GetDataInstance()->GetString(ZSLSHADER_CODE)).rfind(ZSL_NODE_SHADER_PRELUDE, 0),
            0u);
}

// A material file whose close fails when it is written (the file system reports a failed write only then) may be
// cut: the file it was to replace stays, and hostsim says why. A material file whose read fails says why too, and
// is no empty file.
TEST_F(DemoMaterialRoundTripTest, FailedCloseAndReadOfAMaterialFileSayWhy) {
  PluginSession plugin(ZV_PLUGIN_FOLDER);
  ASSERT_TRUE(plugin.started()) << plugin.error();
  BaseDocument* document = host_.document();
  buildDemoDocument(document);
  const std::string file = exportMaterials(document);
  const std::string written = testsupport::readFile(file);
  {
    const testsupport::ScopedFailingCall failing(testsupport::FailingCall::Close, folder_.path(), EIO);
    try {
      writeMaterialFile(document, file);
      ADD_FAILURE() << "nothing thrown";
    } catch (const ExportFailure& e) {
      EXPECT_EQ(std::string(e.what()), "Could not write '" + file + "': Input/output error.");
    }
  }
  EXPECT_EQ(testsupport::readFile(file), written);

  const testsupport::ScopedFileStep failingDisk([&](FileSteps::Step step, const std::string& opened) {
    if (step == FileSteps::Step::AfterOpeningForReading && opened == file) testsupport::makeReadsFail(file);
  });
  EXPECT_EQ(runMaterialImport(host_, document, file).failure, "Cannot import '" + file + "': Input/output error.");
}

}  // namespace
