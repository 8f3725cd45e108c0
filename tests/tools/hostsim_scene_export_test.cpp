// hostsim's export of one frame: a large mesh's file written as the mesh is made, and when the memory runs out, the
// failure says so in words and names what was being done, and the export leaves no scene behind.
#include "tools/hostsim/SceneExport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/FileReading.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/DocumentBuilding.h"
#include "tools/hostsim/PluginSession.h"

namespace {

// The plug-in started in a host, with its data under a folder of the test's own.
class HostsimSceneExport : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plugin.started()) << plugin.error(); }

  testsupport::TemporaryFolder folder{"zv_hostsim_export"};
  testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", folder / "data"};
  HostHarness host;
  PluginSession plugin{ZV_PLUGIN_FOLDER};
  BaseDocument* document = host.document();
};

TEST_F(HostsimSceneExport, MemoryThatRunsOutIsSaidInWords) {
  buildDemoDocument(document);
  const std::string scene = folder / "demo.zvs";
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
  }
  EXPECT_GE(failures, 2);
  EXPECT_TRUE(std::filesystem::exists(scene));
}

// A grid large enough to be converted in several stretches has its file written beside the conversion: the scene
// names it, the folder holds nothing else, and an export again finds it up to date and leaves it as it is; a scene
// written elsewhere gets a file of the same bytes.
TEST_F(HostsimSceneExport, ALargeMeshsFileIsWrittenAsTheMeshIsMade) {
  PolygonObject* grid = makeGrid(200, [](Real u, Real v) { return Vector(100.0f * u, 0.0f, 100.0f * v); });
  grid->MakeTag(Tphong);
  appendObject(document, grid);
  auto meshFiles = [](const std::string& meshes) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(meshes)) names.insert(entry.path().filename());
    return names;
  };
  auto inodeOf = [](const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_ino;
  };

  const ExportResult first = exportFrame(document, folder / "scene.zvs");
  const std::set<std::string> names = meshFiles(first.meshFolder);
  ASSERT_EQ(names.size(), 1u);
  const std::string name = *names.begin();
  EXPECT_NE(testsupport::readFile(folder / "scene.zvs").find("scene_meshes/" + name), std::string::npos);
  const ino_t inode = inodeOf(first.meshFolder + "/" + name);

  const ExportResult again = exportFrame(document, folder / "scene.zvs");
  EXPECT_EQ(meshFiles(again.meshFolder), names);
  EXPECT_EQ(inodeOf(again.meshFolder + "/" + name), inode);

  std::filesystem::create_directories(folder / "other");
  const ExportResult other = exportFrame(document, folder / "other/scene.zvs");
  EXPECT_EQ(meshFiles(other.meshFolder), names);
  EXPECT_EQ(testsupport::readFile(other.meshFolder + "/" + name), testsupport::readFile(first.meshFolder + "/" + name));
}

}  // namespace
