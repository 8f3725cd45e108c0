// Nothing thrown inside a dialog of the plug-in reaches the host: the modal dialogs of the bake, about and quick
// render commands, opened by their commands, and the settings dialog have their entry points driven while the
// memory they ask for runs out (the first, second, ... allocation of the call throws std::bad_alloc). Each call
// must return to the host; a failure that reached the dialog's guard is printed on the console. The quick render's
// export thread says in words that the memory ran out.
#include "platform/host/BaseMaterial.h"
#include "platform/host/GeDialog.h"
#include "platform/host/HostIds.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/TextureTag.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/RendererLaunch.h"
#include "source/RendererLocation.h"
#include "source/command/QuickRenderThread.h"
#include "source/command/SettingsDialog.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/source/export_geometry_fixtures.h"
#include "tests/support/FailingAllocation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using plugintest::ScopedEnv;

// A gadget and a message no dialog knows.
constexpr LONG kUnknownId = 0x5A564E4F;
// The allocations of one call that are made to fail, one run each.
constexpr long kFailingAllocations = 4;

struct DialogEntry {
  const char* name;
  std::function<void(GeDialog&)> call;
};

const DialogEntry kCreateLayout{"CreateLayout", [](GeDialog& d) { d.CreateLayout(); }};
const DialogEntry kInitValues{"InitValues", [](GeDialog& d) { d.InitValues(); }};
const DialogEntry kCommand{"Command", [](GeDialog& d) { d.Command(kUnknownId, BaseContainer(kUnknownId)); }};
const DialogEntry kTimer{"Timer", [](GeDialog& d) { d.Timer(BaseContainer(0)); }};
const DialogEntry kMessage{"Message", [](GeDialog& d) {
                             BaseContainer result;
                             d.Message(BaseContainer(kUnknownId), result);
                           }};

class DialogEntryGuardTest : public testing::Test {
 protected:
  DialogEntryGuardTest()
      : xdg_("XDG_DATA_HOME", work_ / "data"), arguments_("ZORVAN_APP_ARGUMENTS_FILE", work_ / "arguments") {
    gPluginPath = Filename(toHostString(ZV_PLUGIN_FOLDER));
    EXPECT_TRUE(PluginMessage(C4DPL_INIT_SYS, nullptr) && PluginStart());
  }
  ~DialogEntryGuardTest() override {
    PluginEnd();
    // The renderer application a quick render launched writes into the test's folder, which goes next.
    waitForStartedApplications();
    resource.Free();
    gPluginPath = Filename();
  }

  // Calls each entry of the open dialog with its k-th allocation failing, for k = 0 .. kFailingAllocations - 1.
  // Records each call that let the failure out, and counts those the dialog's guard reported.
  void drive(GeDialog& dialog, const std::vector<DialogEntry>& entries) {
    for (const DialogEntry& entry : entries) {
      for (long k = 0; k < kFailingAllocations; ++k) {
        const size_t before = host_.console().size();
        testsupport::failAllocationAfter(k);
        try {
          entry.call(dialog);
        } catch (...) {
          testsupport::disarmAllocationFailure();
          escaped_.push_back(std::string(entry.name) + " (allocation " + std::to_string(k) + ")");
          continue;
        }
        const bool fired = testsupport::disarmAllocationFailure();
        std::vector<std::string> lines = host_.console();
        lines.erase(lines.begin(), lines.begin() + long(before));
        for (const std::string& line : lines)
          if (line.rfind("Zorvan: " + std::string(entry.name) + " of ", 0) == 0) ++guarded_;
        if (!fired) break;
      }
    }
  }

  // Runs the command with a user who drives the dialog's entries while it is open.
  void runCommand(LONG id, const std::vector<DialogEntry>& entries) {
    bool opened = false;
    host_.scriptDialog([&](GeDialog& d) {
      opened = true;
      drive(d, entries);
    });
    host_.runCommand(id);
    EXPECT_TRUE(opened) << id;
  }

  testsupport::TemporaryFolder work_{"zv_dialog_guard"};
  ScopedEnv xdg_;
  ScopedEnv arguments_;
  HostHarness host_;
  std::vector<std::string> escaped_;
  int guarded_ = 0;
};

TEST_F(DialogEntryGuardTest, AboutDialog) {
  runCommand(ID_MY_ABOUT_COMMAND, {kCreateLayout, kCommand});
  EXPECT_THAT(escaped_, testing::IsEmpty());
  EXPECT_GT(guarded_, 0);
}

TEST_F(DialogEntryGuardTest, BakeDialog) {
  BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  host_.document()->InsertMaterial(material);
  BaseObject* wall = geometrytest::makeQuad("wall");
  host_.document()->InsertObject(wall, nullptr, nullptr);
  auto* tag = static_cast<TextureTag*>(wall->MakeTag(Ttexture));
  tag->SetMaterial(material);
  tag->SetBit(BIT_ACTIVE);
  ASSERT_NE(host_.commandState(ID_BAKE_ZORVAN_MATERIAL_COMMAND), 0);
  runCommand(ID_BAKE_ZORVAN_MATERIAL_COMMAND, {kCreateLayout, kInitValues, kCommand, kTimer, kMessage});
  EXPECT_THAT(escaped_, testing::IsEmpty());
  EXPECT_GT(guarded_, 0);
}

// The export thread waits until the user's script has run; InitValues does not start a second one.
TEST_F(DialogEntryGuardTest, QuickRenderDialog) {
  const std::string renderer = work_ / "renderer";
  plugintest::copyTree(std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app", renderer + "/Zorvan.app");
  saveRendererDirectory(toHostString(renderer));
  host_.document()->InsertObject(geometrytest::makeQuad("wall"), nullptr, nullptr);
  runCommand(ID_QUICK_RENDER_COMMAND, {kCreateLayout, kInitValues, kTimer, kMessage});
  EXPECT_THAT(escaped_, testing::IsEmpty());
  EXPECT_GT(guarded_, 0);
}

// Memory that runs out while the quick render's export thread works is said in words in the dialog the user gets,
// as hostsim says it, never by the library's name for the failure.
TEST_F(DialogEntryGuardTest, TheQuickRenderSaysThatTheMemoryRanOutInWords) {
  const std::string renderer = work_ / "renderer";
  plugintest::copyTree(std::string(ZV_RENDERER_FOLDER) + "/Zorvan.app", renderer + "/Zorvan.app");
  saveRendererDirectory(toHostString(renderer));
  host_.document()->InsertObject(geometrytest::makeQuad("wall"), nullptr, nullptr);
  int failures = 0;
  for (long succeeding = 0;; succeeding = succeeding * 4 + 1) {
    SCOPED_TRACE(succeeding);
    QuickRenderThread thread(host_.document());
    testsupport::failAllocationAfter(succeeding);
    thread.Main();
    if (!testsupport::disarmAllocationFailure()) break;
    ++failures;
    EXPECT_EQ(thread.failed, 1);
    const std::string message = toStdString(thread.failureMessage);
    if (succeeding == 0) {
      EXPECT_EQ(message, "The memory ran out.");
    }
    EXPECT_THAT(message, testing::Not(testing::HasSubstr("bad_alloc")));
  }
  EXPECT_GE(failures, 2);
}

TEST_F(DialogEntryGuardTest, SettingsDialog) {
  const std::string renderer = work_ / "renderer";
  std::filesystem::create_directories(renderer + "/Zorvan.app");
  saveRendererDirectory(toHostString(renderer));
  ::SettingsDialog dialog;
  drive(dialog, {kCreateLayout, kInitValues, kCommand});
  EXPECT_THAT(escaped_, testing::IsEmpty());
  EXPECT_GT(guarded_, 0);
}

}  // namespace
