// hostsim's export of one frame when the memory runs out: the failure says so in words and names what was being
// done, and the export leaves no scene behind.
#include "tools/hostsim/SceneExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/harness/HostHarness.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/hostsim/DemoDocument.h"
#include "tools/hostsim/PluginSession.h"

namespace {

TEST(HostsimSceneExport, MemoryThatRunsOutIsSaidInWords) {
  testsupport::TemporaryFolder folder{"zv_hostsim_export"};
  testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", folder / "data"};
  HostHarness host;
  PluginSession plugin(ZV_PLUGIN_FOLDER);
  ASSERT_TRUE(plugin.started()) << plugin.error();
  BaseDocument* document = host.document();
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

}  // namespace
