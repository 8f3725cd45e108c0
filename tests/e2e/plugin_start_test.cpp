// The built plug-in folder loaded and driven through the host harness: start, registrations, menus, core
// messages from worker threads, end and unload.
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::readFile;

// The id the plug-in registers "Zorvan Message" under, the last entry in the list of registrations
// below. An event posted with another id shows no dialog, so the two numbers must stay the same.
constexpr LONG kMessageId = 1027562;

// Looks for the name as a plain substring of the process's own memory map. Callers pass the full
// path in their private copy, so that the same library mapped from another folder does not count.
bool isMapped(const std::string& fileName) { return readFile("/proc/self/maps").find(fileName) != std::string::npos; }

// A private folder with a copy of the built plug-in folder and a private user data folder.
class PluginFolder {
 public:
  // The members are built before this body runs, so root_ already exists when folder() and log()
  // use it. The variables have to be set before the plug-in starts, which is why each test
  // declares its PluginFolder ahead of its HostHarness.
  PluginFolder() {
    fs::copy(ZV_PLUGIN_FOLDER, folder(), fs::copy_options::recursive);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("ZORVAN_STANDIN_LOG", log().c_str(), 1);
  }
  // Locals go in reverse order: a host declared after this object is destroyed first, and still
  // finds the log variable set.
  ~PluginFolder() { ::unsetenv("ZORVAN_STANDIN_LOG"); }
  std::string folder() const { return root_ / "plugin"; }
  std::string log() const { return root_ / "calls.log"; }

 private:
  testsupport::TemporaryFolder root_{"zv_e2e"};
};

// Lists one level of a menu in its order, without going into submenus: a string entry gives "3
// PLUGIN_CMD_1024454", a submenu gives its title in brackets, as "1 [IDS_MATERIAL_MENU_NEW]".
// Entries of other types are left out.
std::vector<std::string> commandsOf(const BaseContainer& menu) {
  std::vector<std::string> out;
  for (LONG i = 0; i < menu.GetEntryCount(); ++i) {
    // Entries are taken by position, not by id, since ids repeat within a menu: the material menu
    // below has three entries with id 3.
    const GeData* d = menu.GetIndexData(i);
    if (d->GetType() == DA_STRING) out.push_back(std::to_string(menu.GetIndexId(i)) + " " + ToUtf8(d->GetString()));
    if (const BaseContainer* sub = d->GetContainer())
      out.push_back(std::to_string(menu.GetIndexId(i)) + " [" + ToUtf8(sub->GetString(MENU_ENTRY_TITLE)) + "]");
  }
  return out;
}

// The host's start-up after a load (which gives a fresh host), for tests that set the host up in between.
void startLoaded(HostHarness& host) {
  // The order matters: init, the system message, the start, and only then the menu build.
  // ASSERT_EQ returns from the function it stands in, so a failed step keeps the later ones from
  // running.
  ASSERT_EQ(host.init(), 1);
  ASSERT_EQ(host.message(C4DPL_INIT_SYS), 1);
  ASSERT_EQ(host.start(), 1);
  ASSERT_EQ(host.message(PLUGIN_MESSAGE_BUILD_MENU), 1);
}

// The folder as the host sees it: the module, its resources, the SDK library, the presets and the previews.
TEST(PluginE2eTest, BuiltFolderHasItsLayout) {
  // Looks at the built folder itself; nothing is loaded or changed here, so no private copy is
  // needed.
  const std::filesystem::path folder(ZV_PLUGIN_FOLDER);
  for (const char* entry :
       {"zorvan_plugin.so", "res/c4d_symbols.h", "res/strings_us/c4d_strings.str", "res/materialpreview",
        "zorvan/zorvan_sdk.so", "presets/default.ies", "preview/iespreview.zvs", "preview/renders"})
    EXPECT_TRUE(std::filesystem::exists(folder / entry)) << entry;
  // Presets and previews belong at the top of the folder, as the list above has them, and not
  // under res as well.
  EXPECT_FALSE(std::filesystem::exists(folder / "res/presets"));
  EXPECT_FALSE(std::filesystem::exists(folder / "res/preview"));
}

TEST(PluginE2eTest, BuiltFolderStartsRegistersAndEnds) {
  PluginFolder copy;
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(copy.folder())) << host.error();
  std::vector<std::string> console = host.console();
  // Asserted before the lines are indexed: with fewer lines, console[2] would read past the end.
  ASSERT_EQ(console.size(), 6u);
  EXPECT_EQ(console[0], "Successfully initialised Zorvan Renderer.");
  EXPECT_EQ(console[2], "._.-. Zorvan for Cinema 4D 3.6.12 SDK");

  // Each registration becomes one line of text, and ElementsAre compares both number and order, so
  // a registration added, dropped or moved means changing this list. It has 29 entries, the number
  // the test without a library expects too.
  std::vector<std::string> lines;
  for (const PluginRecord& r : host.registrations()) lines.push_back(HostHarness::describeRegistration(r));
  EXPECT_THAT(
      lines,
      ElementsAre(
          "tag 1020892 \"Zorvan Light Tag\" info 1 icon \"LightTag.tif\" description \"tMyLightTag\"",
          "tag 1021223 \"Zorvan Exit Portal\" info 1 icon \"ExitPortal.tif\" description "
          "\"TMyExitPortal\"",
          "tag 1022083 \"Zorvan Camera Tag\" info 1 icon \"CameraTag.tif\" description \"TCameraTag\"",
          "tag 1022667 \"Zorvan Subdivision\" info 1 icon \"subdivtag.tif\" description "
          "\"tSubdivision\"",
          "tag 1029978 \"Zorvan Compositing\" info 1 icon \"animationtag.tif\" description "
          "\"TZorvanCompositing\"",
          "command 1024339 \"Generate Zorvan UVW Tag\" info 0 icon \"About.tif\" help \"Bake UVW Tag of Zorvan "
          "Material\"",
          "command 1024338 \"Bake Zorvan Material\" info 0 icon \"About.tif\" help \"Bake Material on Object\"",
          "command 1020894 \"About Zorvan\" info 0 icon \"About.tif\" help \"About\"",
          "command 1021852 \"Convert Materials to Zorvan\" info 0 icon \"ConvertMats.tif\" help \"Convert Materials\"",
          "command 1022469 \"Import Zorvan Material\" info 0 icon \"Export.tif\" help \"Import .zvm\"",
          "command 1023920 \"Render with Zorvan\" info 0 icon \"Export.tif\" help \"Render with Zorvan\"",
          "command 1023984 \"Zorvan Instance\" info 536870912 icon \"instance.tif\" help \"Creates Instances\"",
          "command 1024454 \"New Zorvan Material\" info 268435456 icon \"materialhelper.tif\" help \"New Zorvan "
          "Material\"",
          "command 1023696 \"Resume Rendering\" info 536870912 icon \"resume.tif\" help \"Zorvan Resume Rendering\"",
          "command 1023695 \"Pause Rendering\" info 536870912 icon \"pause.tif\" help \"Zorvan Pause Rendering\"",
          "command 1027825 \"Update Image\" info 536870912 icon \"convertmats.tif\" help \"Zorvan Update Image\"",
          "command 1023599 \"Zorvan Tonemapping\" info 536870912 icon \"tonemapping.tif\" help \"Zorvan "
          "Interactive Tonemapping Dialog\"",
          "object 1022273 \"Zorvan Instance\" info 536870916 icon \"instance.tif\" description "
          "\"Ozorvaninstance\"",
          "object 1028908 \"Zorvan Section Plane\" info 0 icon \"instance.tif\" description "
          "\"Ozorvansectionplane\"",
          "video post 1020896 \"Zorvan Renderer\" info 8 description \"ozorvanrendersettings\" priority 100",
          "command 1022283 \"#$3 --\" info 0 help \"\"", "custom GUI 1024271 \"My String GUI\" info 0",
          "shader 1023863 \"ZSL Shader\" info 0 description \"xtarvilzslshader\"",
          "material 1024337 \"Zorvan Material\" info 536870913 description \"Mzorvanmaterial\"",
          "shader 1024768 \"ZSL Noise\" info 0 description \"xzslnoise\"",
          "shader 1024769 \"ZSL Blend\" info 0 description \"xzslblend\"",
          "shader 1024770 \"ZSL Gradient\" info 0 description \"xzslgradient\"",
          "shader 1029836 \"ZSL Normal\" info 0 description \"xzslnormal\"",
          "message 1027562 \"Zorvan Message\" info 0"));
  // Both paths lie in the private copy, which shows that the SDK library was taken from beside the
  // module that was loaded.
  EXPECT_TRUE(isMapped(copy.folder() + "/zorvan/zorvan_sdk.so"));
  EXPECT_TRUE(isMapped(copy.folder() + "/zorvan_plugin.so"));

  // The separator command does nothing of its own.
  EXPECT_TRUE(host.runCommand(1022283));
  EXPECT_EQ(host.console().size(), 6u);

  // The unloading has two stages: after end() the SDK library must be shut down and out of the
  // map, while the module itself is checked only after unload().
  EXPECT_EQ(host.end(), 1);
  EXPECT_THAT(readFile(copy.log()), HasSubstr("zorvanGlobalLibraryShutdown\n"));
  EXPECT_FALSE(isMapped(copy.folder() + "/zorvan/zorvan_sdk.so"));
  host.unload();
  EXPECT_FALSE(isMapped(copy.folder() + "/zorvan_plugin.so"));
}

TEST(PluginE2eTest, RtLibraryAloneOrNoLibrary) {
  {
    PluginFolder copy;
    // Under its new name the same library file is the only one in the folder; the first console
    // line then names Zorvan RT instead of Zorvan Renderer.
    fs::rename(copy.folder() + "/zorvan/zorvan_sdk.so", copy.folder() + "/zorvan/zorvan_rt_sdk.so");
    HostHarness host;
    ASSERT_TRUE(host.startPlugin(copy.folder())) << host.error();
    EXPECT_EQ(host.console().front(), "Successfully initialised Zorvan RT.");
    // Here end() is not called first: unload() alone must also leave the library unmapped.
    host.unload();
    EXPECT_FALSE(isMapped(copy.folder() + "/zorvan/zorvan_rt_sdk.so"));
  }
  {
    PluginFolder copy;
    fs::remove(copy.folder() + "/zorvan/zorvan_sdk.so");
    HostHarness host;
    ASSERT_TRUE(host.startPlugin(copy.folder())) << host.error();
    std::vector<std::string> console = host.console();
    // One line more than the 6 of a good start; the first two tell of the failure and the folder
    // that was searched.
    ASSERT_EQ(console.size(), 7u);
    EXPECT_EQ(console[0], "Failed initialising Zorvan sdk (error code:20):");
    EXPECT_EQ(console[1], "Failed to load shared library from '" + copy.folder() + "/zorvan'");
    for (const std::string& line : console) EXPECT_EQ(line.find("Successfully"), std::string::npos);
    // The same number as with the library present: a failed load takes no registration away.
    EXPECT_EQ(host.registrations().size(), 29u);
  }
}

TEST(PluginE2eTest, MenusAreInsertedOnceAndOnlyOnHostsThatAskForThem) {
  PluginFolder copy;
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(copy.folder())) << host.error();
  // The harness's start sent the menu message once; a second build inserts nothing more.
  EXPECT_EQ(host.message(PLUGIN_MESSAGE_BUILD_MENU), 1);

  // Read after the second build, so a repeated insertion would show as an extra entry. The new
  // command stands directly after the New submenu.
  BaseContainer* material = GetMenuResource("M_MATERIAL_MANAGER");
  EXPECT_THAT(commandsOf(*material->GetContainerInstance(MENU_ENTRY_SUBMENU)),
              ElementsAre("4 IDS_MATERIAL_MENU_FILE", "1 [IDS_MATERIAL_MENU_NEW]", "3 PLUGIN_CMD_1024454",
                          "3 CMD_LOAD_MATERIALS", "3 CMD_SAVE_MATERIAL"));
  BaseContainer* pv = GetMenuResource("M_PV");
  EXPECT_THAT(commandsOf(*pv), ElementsAre("1 [IDS_PV_M_FILE]", "1 [IDS_PV_M_EDIT]", "1 [IDS_PV_M_RAMPLAYER]",
                                           "5 [Zorvan Renderer]", "1 [IDS_PV_M_VIEW]"));
  // Position 3 is the plug-in's submenu, between the RAM player and the view menus in the list
  // above. Its title is a string entry like the others, so it is listed first, ahead of the four
  // commands.
  EXPECT_THAT(commandsOf(*pv->GetIndexData(3)->GetContainer()),
              ElementsAre("4 Zorvan Renderer", "3 PLUGIN_CMD_1023599", "3 PLUGIN_CMD_1023695", "3 PLUGIN_CMD_1023696",
                          "3 PLUGIN_CMD_1027825"));
}

TEST(PluginE2eTest, VersionBitClearInsertsNoMenus) {
  PluginFolder copy;
  HostHarness host;
  // load() and startLoaded() stand in for startPlugin(), because the version type has to be set
  // after the load and before init.
  ASSERT_TRUE(host.load(copy.folder())) << host.error();
  host.setVersionType(2);
  // Held as objects, not as pointers to the live menus, so that there is an earlier state to
  // compare with after the start.
  BaseContainer materialBefore = *GetMenuResource("M_MATERIAL_MANAGER");
  BaseContainer pvBefore = *GetMenuResource("M_PV");
  startLoaded(host);
  EXPECT_EQ(host.message(PLUGIN_MESSAGE_BUILD_MENU), 1);
  EXPECT_EQ(*GetMenuResource("M_MATERIAL_MANAGER"), materialBefore);
  EXPECT_EQ(*GetMenuResource("M_PV"), pvBefore);
}

TEST(PluginE2eTest, MenusTheUserPlacedAlreadyGetNothing) {
  PluginFolder copy;
  HostHarness host;
  ASSERT_TRUE(host.load(copy.folder())) << host.error();
  // Only one of the submenu's four commands is placed, and that is enough for the whole submenu to
  // be left out.
  GetMenuResource("M_PV")->InsData(MENU_ENTRY_COMMAND, String("PLUGIN_CMD_1023599"));
  BaseContainer* newMenu =
      GetMenuResource("M_MATERIAL_MANAGER")->GetContainerInstance(MENU_ENTRY_SUBMENU)->GetContainerInstance(1);
  // This one goes a level deeper, into the New submenu, while the plug-in would insert beside that
  // submenu: a command placed in a nested menu counts as well.
  newMenu->InsData(MENU_ENTRY_COMMAND, String("PLUGIN_CMD_1024454"));
  // Taken after the two insertions, so the entries the test made are on both sides of the
  // comparison.
  BaseContainer materialBefore = *GetMenuResource("M_MATERIAL_MANAGER");
  BaseContainer pvBefore = *GetMenuResource("M_PV");
  startLoaded(host);
  EXPECT_EQ(*GetMenuResource("M_MATERIAL_MANAGER"), materialBefore);
  EXPECT_EQ(*GetMenuResource("M_PV"), pvBefore);
}

TEST(PluginE2eTest, TextsPostedFromWorkerThreadsAreShownOnTheNextPump) {
  PluginFolder copy;
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(copy.folder())) << host.error();
  // The event carries the text as a pointer cast to an integer. Each String is made on the heap
  // because it must outlive the worker; the test gives it up with the event and does not delete
  // it.
  std::thread worker([] {
    for (const char* text : {"Render failed: 'scene.zvs' not found.", "Second message"})
      SpecialEventAdd(kMessageId, 1, reinterpret_cast<std::uintptr_t>(new String(text)));
  });
  // With the worker joined, both events are posted, so the empty dialog list shows that posting
  // alone opens nothing: the dialogs wait for the pump on this thread.
  worker.join();
  EXPECT_TRUE(host.messageDialogs().empty());
  EXPECT_EQ(host.pumpEvents(), 2);
  EXPECT_THAT(host.messageDialogs(), ElementsAre("Render failed: 'scene.zvs' not found.", "Second message"));

  // Without the first value nothing is shown; other ids pass by.
  String kept("not shown");
  // This text lives on the stack, unlike the worker's, so nothing may delete it; the last check
  // reads it again to see it unchanged.
  SpecialEventAdd(kMessageId, 0, reinterpret_cast<std::uintptr_t>(&kept));
  SpecialEventAdd(kMessageId, 1, 0);
  SpecialEventAdd(4242, 1, reinterpret_cast<std::uintptr_t>(&kept));
  // The count is of events taken, not of dialogs shown: all 3 are taken, and the dialogs stay at
  // the 2 from before.
  EXPECT_EQ(host.pumpEvents(), 3);
  EXPECT_EQ(host.messageDialogs().size(), 2u);
  EXPECT_EQ(ToUtf8(kept), "not shown");
}

TEST(PluginE2eTest, OldHostIsRefused) {
  PluginFolder copy;
  HostHarness host;
  ASSERT_TRUE(host.load(copy.folder())) << host.error();
  // A refusal does not spoil the loaded module: the next init, with the harness's default version,
  // succeeds and the start goes on as usual.
  EXPECT_EQ(host.init(11499), -3);
  EXPECT_EQ(host.init(), 1);
  EXPECT_EQ(host.message(C4DPL_INIT_SYS), 1);
  EXPECT_EQ(host.start(), 1);
  // An unknown message gives -1, while id 0 gives 1 like the messages of the start.
  EXPECT_EQ(host.message(77777), -1);
  EXPECT_EQ(host.message(0), 1);
}

}  // namespace
