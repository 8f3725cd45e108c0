// The plug-in's start, messages and end, run in the test process on a copy of the built plug-in folder.
#include "platform/host/HostState.h"
#include "platform/host/PluginEntry.h"
#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "source/PluginGlobals.h"
#include "source/PluginIds.h"
#include "source/PluginVersion.h"
#include "tests/source/PluginTestSupport.h"
#include "utils/memory/LargeArrayMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = plugintest::fs;
using plugintest::ScopedEnv;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::TemporaryFolder;

const char* const kSeparator =
    ".__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-.__.--._.-.__.--._.-._.-."
    "__.--._.-.__.--.";

// Every registration of the start, in the host's order.
const std::vector<std::string> kRegistrations = {
    "tag 1020892 \"Zorvan Light Tag\" info 1 icon \"LightTag.tif\" description \"tMyLightTag\"",
    "tag 1021223 \"Zorvan Exit Portal\" info 1 icon \"ExitPortal.tif\" description \"TMyExitPortal\"",
    "tag 1022083 \"Zorvan Camera Tag\" info 1 icon \"CameraTag.tif\" description \"TCameraTag\"",
    "tag 1022667 \"Zorvan Subdivision\" info 1 icon \"subdivtag.tif\" description \"tSubdivision\"",
    "tag 1029978 \"Zorvan Compositing\" info 1 icon \"animationtag.tif\" description \"TZorvanCompositing\"",
    "command 1024339 \"Generate Zorvan UVW Tag\" info 0 icon \"About.tif\" help \"Bake UVW Tag of Zorvan Material\"",
    "command 1024338 \"Bake Zorvan Material\" info 0 icon \"About.tif\" help \"Bake Material on Object\"",
    "command 1020894 \"About Zorvan\" info 0 icon \"About.tif\" help \"About\"",
    "command 1021852 \"Convert Materials to Zorvan\" info 0 icon \"ConvertMats.tif\" help \"Convert Materials\"",
    "command 1022469 \"Import Zorvan Material\" info 0 icon \"Export.tif\" help \"Import .zvm\"",
    "command 1023920 \"Render with Zorvan\" info 0 icon \"Export.tif\" help \"Render with Zorvan\"",
    "command 1023984 \"Zorvan Instance\" info 536870912 icon \"instance.tif\" help \"Creates Instances\"",
    "command 1024454 \"New Zorvan Material\" info 268435456 icon \"materialhelper.tif\" help \"New Zorvan Material\"",
    "command 1023696 \"Resume Rendering\" info 536870912 icon \"resume.tif\" help \"Zorvan Resume Rendering\"",
    "command 1023695 \"Pause Rendering\" info 536870912 icon \"pause.tif\" help \"Zorvan Pause Rendering\"",
    "command 1027825 \"Update Image\" info 536870912 icon \"convertmats.tif\" help \"Zorvan Update Image\"",
    "command 1023599 \"Zorvan Tonemapping\" info 536870912 icon \"tonemapping.tif\" help \"Zorvan Interactive "
    "Tonemapping Dialog\"",
    "object 1022273 \"Zorvan Instance\" info 536870916 icon \"instance.tif\" description \"Ozorvaninstance\"",
    "object 1028908 \"Zorvan Section Plane\" info 0 icon \"instance.tif\" description \"Ozorvansectionplane\"",
    "video post 1020896 \"Zorvan Renderer\" info 8 description \"ozorvanrendersettings\" priority 100",
    "command 1022283 \"#$3 --\" info 0 help \"\"",
    "custom GUI 1024271 \"My String GUI\" info 0",
    "shader 1023863 \"ZSL Shader\" info 0 description \"xtarvilzslshader\"",
    "material 1024337 \"Zorvan Material\" info 536870913 description \"Mzorvanmaterial\"",
    "shader 1024768 \"ZSL Noise\" info 0 description \"xzslnoise\"",
    "shader 1024769 \"ZSL Blend\" info 0 description \"xzslblend\"",
    "shader 1024770 \"ZSL Gradient\" info 0 description \"xzslgradient\"",
    "shader 1029836 \"ZSL Normal\" info 0 description \"xzslnormal\"",
    "message 1027562 \"Zorvan Message\" info 0"};

// The newlines at the start and the end belong to the first and last strings, so the banner is
// five console entries. Tests that count entries rely on that.
std::vector<std::string> banner() {
  return {std::string("\n") + kSeparator, "._.-. Zorvan for Cinema 4D 3.6.12 SDK",
          "._.-. Plug-in by Haldrun Technologies", "._.-. Documentation: http://docs.zorvan.example/cinema4d",
          std::string(kSeparator) + "\n"};
}

// The first list is taken by value, so it can be extended and returned while the caller's own list
// stays as it was.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Linux lists the files mapped into the process in /proc/self/maps, with their paths. Finding the
// path there shows that the library is really loaded, whatever the plug-in's own state says.
bool libraryIsLoaded(const std::string& path) {
  return plugintest::readFile("/proc/self/maps").find(path) != std::string::npos;
}

// Fields other than name and kind keep their defaults, so comparing with the result also requires
// the start to leave those at their defaults.
GpuDeviceInfo device(const char* name, int32_t kind) {
  GpuDeviceInfo d;
  d.name = Zorvan::String(name);
  d.kind = kind;
  return d;
}

// Runs the plug-in's entry points against a private copy of its folder. The member order matters:
// home_ and work_ are declared before the environment variables whose values are built from their
// paths, and they are destroyed after them.
class PluginStartTest : public testing::Test {
 protected:
  // Tests rename and delete files of the plug-in, so each works on its own copy. The device list
  // is split at semicolons, then at the first colon of an entry: "2:Open CL: the second" becomes
  // kind 2 with the name "Open CL: the second", and "7:" becomes kind 7 with an empty name.
  PluginStartTest()
      : xdg_("XDG_DATA_HOME", home_.path()),
        log_("ZORVAN_STANDIN_LOG", work_ / "calls.log"),
        devices_("ZORVAN_STANDIN_GPU_DEVICES", "1:Fast CUDA Card;2:Open CL: the second;7:") {
    plugintest::copyTree(ZV_PLUGIN_FOLDER, plugin());
    gPluginPath = Filename(toHostString(plugin()));
  }
  // The destructor's body runs before the members are destroyed, so the end still finds the host,
  // the log variable and the copied folder. Path and resource are globals and would otherwise
  // reach the next test. A test may have called PluginEnd itself, as a second call does no harm.
  ~PluginStartTest() override {
    PluginEnd();
    gPluginPath = Filename();
    resource.Free();
  }

  std::string plugin() const { return work_ / "plugin folder"; }
  std::string sdkFolder() const { return plugin() + "/zorvan"; }
  // PluginStart runs only if the resource message succeeded; a false result can therefore come
  // from either of the two.
  bool start() { return PluginMessage(C4DPL_INIT_SYS, nullptr) && PluginStart(); }
  // The file is read anew at each call, so a test sees the calls logged up to that moment.
  std::vector<std::string> calls() const { return plugintest::readLines(work_ / "calls.log"); }
  std::vector<std::string> registrations() const {
    std::vector<std::string> out;
    for (const PluginRecord& r : host_.registrations()) out.push_back(HostHarness::describeRegistration(r));
    return out;
  }

  HostHarness host_;
  TemporaryFolder home_;
  TemporaryFolder work_;
  ScopedEnv xdg_;
  ScopedEnv log_;
  ScopedEnv devices_;
};

// First in this file: the globals as the module's load left them.
TEST(PluginGlobalsTest, LoadTimeValues) {
  // The fixture puts back neither the device list nor the edition flag, so a start that ran
  // earlier in the process would change what this test finds.
  EXPECT_TRUE(gZorvanContext.isNull());
  // The list is not empty at load: it holds twelve default devices until a library reports its
  // own.
  ASSERT_EQ(gGpuDevices.size(), 12u);
  EXPECT_EQ(gGpuDevices.capacity(), 12u);
  for (const GpuDeviceInfo& d : gGpuDevices) EXPECT_EQ(d, GpuDeviceInfo());
  EXPECT_EQ(gIsRtEdition.load(), 0);
  EXPECT_TRUE(gActiveRender.renderer.isNull());
  EXPECT_TRUE(gActiveRender.sceneRoot.isNull());
  EXPECT_EQ(gActiveRender.paused + gActiveRender.updateRequested + gActiveRender.dialogRefreshPending, 0);
  EXPECT_EQ(PLUGIN_TITLE, "Zorvan for Cinema 4D 3.6.12 SDK");
}

TEST_F(PluginStartTest, StartsWithTheFullLibraryAndEnds) {
  ASSERT_TRUE(start());
  // The result of loading the library is printed first, the banner after it.
  EXPECT_EQ(host_.console(), joined({"Successfully initialised Zorvan Renderer."}, banner()));
  EXPECT_EQ(gIsRtEdition.load(), 0);
  ASSERT_FALSE(gZorvanContext.isNull());
  EXPECT_TRUE(gZorvanContext->isValid());
  // The devices the library reports, in its order.
  ASSERT_EQ(gGpuDevices.size(), 3u);
  EXPECT_EQ(gGpuDevices[0], device("Fast CUDA Card", 1));
  EXPECT_EQ(gGpuDevices[1], device("Open CL: the second", 2));
  EXPECT_EQ(gGpuDevices[2], device("", 7));
  EXPECT_EQ(registrations(), kRegistrations);
  EXPECT_TRUE(libraryIsLoaded(sdkFolder() + "/zorvan_sdk.so"));

  // The end is called here and not left to the destructor, so that its effects can be checked.
  PluginEnd();
  EXPECT_TRUE(gZorvanContext.isNull());
  // The order is the rule: the device list is released before the interface that supplied it, and
  // the library is shut down last. Calling into the library after its shutdown or unloading would
  // be invalid.
  EXPECT_THAT(calls(), ElementsAre("zorvanGlobalLibraryInit sdkDirectory=" + sdkFolder(),
                                   "zorvanCreateInstance name=HardwareInfoDLLAPI result=0",
                                   "HardwareInfoDLLAPI.queryGpuDevices devices=3", "GpuDeviceList.release devices=3",
                                   "HardwareInfoDLLAPI.release", "zorvanGlobalLibraryShutdown"));
  EXPECT_FALSE(libraryIsLoaded(sdkFolder() + "/zorvan_sdk.so"));
  // The devices and the flag keep their values after the end; a second end releases nothing more.
  EXPECT_EQ(gGpuDevices.size(), 3u);
  PluginEnd();
  // Still the six calls of the first end, so the second did not shut the library down again.
  EXPECT_EQ(calls().size(), 6u);
}

// An export's large arrays are kept for the next export once it is over; the end gives their memory back, as the
// module may be unloaded after it.
TEST_F(PluginStartTest, EndGivesBackTheMemoryKeptForTheNextExport) {
  ASSERT_TRUE(start());
  // 64 << 20 is 67108864 bytes, 64 MiB. The memory is process-wide, so the check after release
  // asks for at least this much and not for an exact amount. It also makes sure that the zero
  // after PluginEnd means something was given back.
  LargeArrayMemory::Block array = LargeArrayMemory::allocateZeroed(std::uint64_t(64) << 20);
  LargeArrayMemory::release(array);
  ASSERT_GE(LargeArrayMemory::keptBytes(), std::uint64_t(64) << 20);
  PluginEnd();
  EXPECT_EQ(LargeArrayMemory::keptBytes(), 0u);
}

TEST_F(PluginStartTest, OnlyTheRtLibraryStartsTheRtEdition) {
  // The same file is given the other name, so the name alone decides which edition starts.
  fs::rename(sdkFolder() + "/zorvan_sdk.so", sdkFolder() + "/zorvan_rt_sdk.so");
  ASSERT_TRUE(start());
  EXPECT_EQ(host_.console(), joined({"Successfully initialised Zorvan RT."}, banner()));
  EXPECT_EQ(gIsRtEdition.load(), 1);
  EXPECT_EQ(gGpuDevices.size(), 3u);
  PluginEnd();
  EXPECT_FALSE(libraryIsLoaded(sdkFolder() + "/zorvan_rt_sdk.so"));
}

TEST_F(PluginStartTest, WithoutALibraryStartGoesOnWithTheErrorLines) {
  fs::remove(sdkFolder() + "/zorvan_sdk.so");
  // The list may hold what an earlier test left in it, so it is compared with a copy and not with
  // a fixed size. A failed load must leave it alone.
  Zorvan::Vector<GpuDeviceInfo> before = gGpuDevices;
  ASSERT_TRUE(start());
  EXPECT_EQ(host_.console(), joined({"Failed initialising Zorvan sdk (error code:20):",
                                     "Failed to load shared library from '" + sdkFolder() + "'"},
                                    banner()));
  // The flag is 1 after a failed load too. It does not prove that the RT library is there; the
  // context's isValid tells that. The context object itself exists even now.
  EXPECT_EQ(gIsRtEdition.load(), 1);
  EXPECT_FALSE(gZorvanContext->isValid());
  EXPECT_EQ(gGpuDevices, before);
  EXPECT_EQ(registrations().size(), kRegistrations.size());
  // The library writes this log, so without a library the file is never made.
  EXPECT_FALSE(fs::exists(work_ / "calls.log"));
}

TEST_F(PluginStartTest, SecondStartReplacesTheContext) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(PluginStart());
  std::vector<std::string> c = calls();
  // A start logs five calls, from the library's init to the release of the hardware interface. The
  // second start first shuts the old context down, which is the sixth, and then logs five of its
  // own: 5 + 1 + 5 = 11.
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[5], "zorvanGlobalLibraryShutdown");
  EXPECT_EQ(c[6], "zorvanGlobalLibraryInit sdkDirectory=" + sdkFolder());
  // Registering the same classes again adds no second records.
  EXPECT_EQ(registrations().size(), kRegistrations.size());
  PluginEnd();
  EXPECT_EQ(calls().back(), "zorvanGlobalLibraryShutdown");
}

TEST_F(PluginStartTest, EmptyStringTableStillStarts) {
  plugintest::writeFile(plugin() + "/res/strings_us/c4d_strings.str", "STRINGTABLE { }\n");
  // A class whose name comes from the string table is not registered when the name is missing, but
  // that does not stop the start. Entries 0 to 12, 17 to 19 and 23 of the full list drop out,
  // which leaves twelve.
  ASSERT_TRUE(start());
  // Only the classes with literal names, and the ZSL channel shader under its empty name.
  EXPECT_THAT(
      registrations(),
      ElementsAre(kRegistrations[13], kRegistrations[14], kRegistrations[15], kRegistrations[16], kRegistrations[20],
                  kRegistrations[21], "shader 1023863 \"\" info 0 description \"xtarvilzslshader\"", kRegistrations[24],
                  kRegistrations[25], kRegistrations[26], kRegistrations[27], kRegistrations[28]));
  EXPECT_EQ(host_.console(), joined({"Successfully initialised Zorvan Renderer."}, banner()));
}

TEST_F(PluginStartTest, RefusedHeaderGuiLibraryStopsTheStart) {
  // The refusal has to be set before the start, which asks for the library while it registers.
  // Unlike a missing name, it makes the start fail.
  HostState::get().refuseLibrary(ID_HEADER_CUSTOM_GUI);
  EXPECT_FALSE(start());
  // Everything up to the menu separator was registered; nothing after it.
  const std::vector<std::string> before(kRegistrations.begin(), kRegistrations.begin() + 21);
  EXPECT_EQ(registrations(), before);
}

TEST_F(PluginStartTest, PreviewScenesAreRegisteredForTheMaterial) {
  std::string folder = plugin() + "/res/materialpreview";
  for (const char* name : {"cube.c4d", "sphere.c4d", "broken.c4d"}) plugintest::writeFile(folder + "/" + name, "scene");
  // One of the three scenes is refused by its file name. The start goes on with the others and
  // reports this one on the console.
  HostState::get().refusePreviewScene("broken.c4d");
  ASSERT_TRUE(start());
  std::vector<PreviewScene> scenes = HostState::get().previewScenes();
  std::vector<std::string> files;
  for (const PreviewScene& s : scenes) {
    files.push_back(toStdString(s.file));
    EXPECT_EQ(s.pluginId, ID_CUSTOM_ZORVAN_MATERIAL);
    EXPECT_FALSE(s.name.Content());
  }
  // The order in which a folder's files are listed is not fixed, so the scenes are compared
  // without regard to order.
  EXPECT_THAT(files, testing::UnorderedElementsAre(folder + "/cube.c4d", folder + "/sphere.c4d"));
  EXPECT_THAT(host_.console(), Contains("Failed loading preview scene: broken.c4d"));
  // One line for the library, one for the refused scene and five for the banner.
  EXPECT_EQ(host_.console().size(), 7u);
}

TEST_F(PluginStartTest, MissingPreviewFolderCostsOneLine) {
  fs::remove_all(plugin() + "/res/materialpreview");
  // A missing preview folder is reported between the library's line and the banner, and does not
  // fail the start.
  ASSERT_TRUE(start());
  EXPECT_EQ(host_.console(),
            joined({"Successfully initialised Zorvan Renderer.",
                    "Failed to open dir '" + plugin() + "/res/materialpreview': No such file or directory"},
                   banner()));
}

TEST_F(PluginStartTest, MessagesOtherThanResourceAndMenus) {
  EXPECT_TRUE(PluginMessage(0, nullptr));
  EXPECT_FALSE(PluginMessage(12345, nullptr));
  fs::remove_all(plugin() + "/res");
  // Without the resource folder the message fails, which keeps start() from going on to
  // PluginStart.
  EXPECT_FALSE(PluginMessage(C4DPL_INIT_SYS, nullptr));
}

}  // namespace
