// The ZSL channel shader, the custom material and the four ZSL node shaders, registered by the built plug-in
// as the host loads it, in their place in the registration order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseShader.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/source/PluginTestSupport.h"

namespace {

using plugintest::ScopedEnv;
using ::testing::ElementsAre;
using testsupport::TemporaryFolder;

// Starts the built plug-in through the host harness, instead of calling the register functions one
// by one, and checks what arrives in the host. The fixture copies the plug-in folder to a
// temporary place, and each test starts that copy before it looks at registrations, materials or
// shaders. Identifiers are written as numbers and texts, so a changed constant in the plug-in's
// sources can't slip through unnoticed.
class ShaderRegistrationTest : public testing::Test {
 protected:
  ShaderRegistrationTest() : xdg_("XDG_DATA_HOME", home_.path()) {
    plugintest::copyTree(ZV_PLUGIN_FOLDER, work_ / "plugin");
  }

  std::vector<std::string> registrations() const {
    std::vector<std::string> out;
    for (const PluginRecord& r : host_.registrations()) out.push_back(HostHarness::describeRegistration(r));
    return out;
  }

  // The order of these members matters. home_ must exist before xdg_ takes its path, and
  // destruction runs backwards, so the host goes before the environment is restored and the
  // folders are deleted.
  TemporaryFolder home_;
  TemporaryFolder work_;
  ScopedEnv xdg_;
  HostHarness host_;
};

TEST_F(ShaderRegistrationTest, RegisteredInTheirOrder) {
  ASSERT_TRUE(host_.startPlugin(work_ / "plugin")) << host_.error();
  const std::vector<std::string> all = registrations();
  auto first =
      std::find(all.begin(), all.end(), "shader 1023863 \"ZSL Shader\" info 0 description \"xtarvilzslshader\"");
  // first also ends the search for the separator below: std::find returns first when nothing
  // earlier matches, hence the comparison with it there.
  ASSERT_NE(first, all.end());
  // Keeps first + 7 within the vector. Taking seven neighbours also proves that nothing registers
  // in between.
  ASSERT_GE(all.end() - first, 7);
  EXPECT_THAT(std::vector<std::string>(first, first + 7),
              ElementsAre("shader 1023863 \"ZSL Shader\" info 0 description \"xtarvilzslshader\"",
                          "material 1024337 \"Zorvan Material\" info 536870913 description \"Mzorvanmaterial\"",
                          "shader 1024768 \"ZSL Noise\" info 0 description \"xzslnoise\"",
                          "shader 1024769 \"ZSL Blend\" info 0 description \"xzslblend\"",
                          "shader 1024770 \"ZSL Gradient\" info 0 description \"xzslgradient\"",
                          "shader 1029836 \"ZSL Normal\" info 0 description \"xzslnormal\"",
                          // The message plug-in comes last.
                          "message 1027562 \"Zorvan Message\" info 0"));
  // The classes before them in the order (the menu separator among them) stand before them.
  EXPECT_NE(std::find(all.begin(), first, "command 1022283 \"#$3 --\" info 0 help \"\""), first);
}

TEST_F(ShaderRegistrationTest, LoadedPluginMakesAndDescribesItsMaterial) {
  ASSERT_TRUE(host_.startPlugin(work_ / "plugin")) << host_.error();
  BaseMaterial* mat = BaseMaterial::Alloc(1024337);
  ASSERT_NE(mat, nullptr);
  host_.document()->InsertMaterial(mat);
  // The new material already holds its initial settings before anything describes it.
  EXPECT_EQ(mat->GetDataInstance()->GetLong(6024), 6025);
  Description d;
  ASSERT_TRUE(host_.describe(mat, d));
  // From the resource, from code, and the n/k choice.
  EXPECT_NE(d.GetParameterI(DescID(DescLevel(6024))), nullptr);
  EXPECT_NE(d.GetParameterI(DescID(DescLevel(10001))), nullptr);
  ASSERT_NE(d.GetParameterI(DescID(DescLevel(6299))), nullptr);
  EXPECT_EQ(d.GetParameterI(DescID(DescLevel(6299)))->GetContainer(14).GetEntryCount(), 203);

  for (LONG type : {1023863, 1024768, 1024769, 1024770, 1029836}) {
    BaseShader* s = BaseShader::Alloc(type);
    ASSERT_NE(s, nullptr) << type;
    // The material owns the shader from here on, so the test frees neither.
    mat->InsertShader(s);
    Description sd;
    EXPECT_TRUE(host_.describe(s, sd)) << type;
    // A description could load and still be empty, so its elements are checked too.
    EXPECT_FALSE(sd.HostElements().empty()) << type;
  }
}

}  // namespace
