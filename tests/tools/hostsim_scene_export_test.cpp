// hostsim's export of one frame when the memory runs out or a mesh file cannot be written: the failure says so in
// words and names what was being done, and the export leaves no scene, no mesh file and no temporary file behind.
#include "tools/hostsim/SceneExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/harness/HostHarness.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/PluginSession.h"

namespace {

// The demo document, in a host with the plug-in started, to be exported to demo.zvs in a folder of its own.
class HostsimSceneExport : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.started()) << plugin.error();
    buildDemoDocument(document);
  }

  testsupport::TemporaryFolder folder{"zv_hostsim_export"};
  testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", folder / "data"};
  HostHarness host;
  PluginSession plugin{ZV_PLUGIN_FOLDER};
  BaseDocument* document = host.document();
  const std::string scene = folder / "demo.zvs";
};

TEST_F(HostsimSceneExport, MemoryThatRunsOutIsSaidInWords) {
  // The allocation that fails comes later and later: while the export builds the scene, and while it writes it,
  // until the export needs no more.
  int failures = 0;
  for (long succeeding = 100;; succeeding *= 4) {
    SCOPED_TRACE(succeeding);
    std::string message;
    testsupport::failAllocationAfter(succeeding);
    try {
      exportFrame(document, scene);
    } catch (const ExportFailure& e) {
      message = e.what();
    }
    if (!testsupport::disarmAllocationFailure()) break;
    ++failures;
    EXPECT_EQ(message.rfind("The memory ran out while ", 0), 0u) << message;
    EXPECT_FALSE(std::filesystem::exists(scene));
    EXPECT_FALSE(std::filesystem::exists(folder / "demo_meshes"));
  }
  EXPECT_GE(failures, 2);
  EXPECT_TRUE(std::filesystem::exists(scene));
}

// The meshes are written into their files as they are converted; one that cannot be written ends the export, and
// what the export wrote goes, while what the mesh folder held before stays.
TEST_F(HostsimSceneExport, AMeshFileThatCannotBeWrittenLeavesNothingBehind) {
  const std::string meshes = folder / "demo_meshes";
  std::filesystem::create_directory(meshes);
  folder.write("demo_meshes/kept.zvmesh", "kept");
  std::string message;
  {
    // Larger than the scene check's empty file, smaller than the demo's meshes.
    const testsupport::ScopedFileSizeLimit limit(64);
    try {
      exportFrame(document, scene);
    } catch (const ExportFailure& e) {
      message = e.what();
    }
  }
  EXPECT_NE(message.find("Error while writing a mesh file in '" + meshes + "': File too large."), std::string::npos)
      << message;
  EXPECT_FALSE(std::filesystem::exists(scene));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(meshes)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"kept.zvmesh"});

  exportFrame(document, scene);
  EXPECT_TRUE(std::filesystem::exists(scene));
}

}  // namespace
