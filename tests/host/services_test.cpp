/*
 * Exercises the host's services through the calls a plug-in makes: dialogs, printing, time, menus,
 * files, libraries, threads and events. Each test creates a HostHarness before its first host
 * call, scripts answers or settings where it needs them, and then reads what was recorded from the
 * harness or from HostState::get(). File tests work on real folders below a TemporaryFolder. The
 * harness must outlive whatever still calls the host, which matters most for the worker thread.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "tests/support/OtherUser.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(HostServicesTest, ConsoleDialogsAndStatusAreRecorded) {
  HostHarness host;
  GePrint("Launching Zorvan...");
  GePrint(String("Grüße"));
  MessageDialog("Done.");
  StatusSetText("Exporting...");
  StatusSetBar(40);
  // Clearing is recorded as an empty status text but adds nothing to the recorded bar values,
  // which still hold just 40.
  StatusClear();
  EXPECT_THAT(host.console(), ElementsAre("Launching Zorvan...", "Grüße"));
  EXPECT_THAT(host.messageDialogs(), ElementsAre("Done."));
  EXPECT_THAT(host.statusTexts(), ElementsAre("Exporting...", ""));
  EXPECT_THAT(HostState::get().statusBars(), ElementsAre(40));
}

TEST(HostServicesTest, DialogsTakeScriptedAnswersInOrder) {
  HostHarness host;
  // The four answers form one queue that file dialogs and questions share. The folder dialog takes
  // the path, the next file dialog the cancel, and the two questions take yes and no.
  host.answerPath("/Applications/Zorvan");
  host.answerCancel();
  host.answerYes();
  host.answerNo();
  Filename folder("/old");
  const String chooseFolder("Please choose the Zorvan directory."), open("Open"), save("Save");
  EXPECT_TRUE(folder.FileSelect(0, GE_DIRECTORY, &chooseFolder));
  EXPECT_EQ(folder, Filename("/Applications/Zorvan"));
  EXPECT_FALSE(folder.FileSelect(0, 0, &open));
  // A cancelled dialog must leave the earlier choice in place.
  EXPECT_EQ(folder, Filename("/Applications/Zorvan"));
  EXPECT_TRUE(QuestionDialog("Overwrite?"));
  EXPECT_FALSE(QuestionDialog("Really?"));
  // Nothing scripted left: the dialog is cancelled and marked as unanswered.
  EXPECT_FALSE(folder.FileSelect(0, GE_SAVE, &save));

  std::vector<DialogRecord> d = host.dialogs();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].kind, DialogKind::Folder);
  EXPECT_EQ(ToUtf8(d[0].title), "Please choose the Zorvan directory.");
  EXPECT_EQ(d[1].kind, DialogKind::File);
  EXPECT_EQ(d[2].kind, DialogKind::Question);
  // Answering no still counts as answered. The last dialog found the queue empty, which also
  // returns false to the caller, so this flag is what tells the two apart.
  EXPECT_TRUE(d[3].answered);
  EXPECT_FALSE(d[4].answered);
}

TEST(HostServicesTest, ClockRandomAndDateComeFromTheHarness) {
  HostHarness host;
  EXPECT_EQ(GeGetTimer(), 0);
  // The first value is the next reading and the second is the step added per reading, so two calls
  // give 1000 and 1005.
  host.setTimer(1000, 5);
  EXPECT_EQ(GeGetTimer(), 1000);
  EXPECT_EQ(GeGetTimer(), 1005);

  Random a, b;
  a.Init(1234);
  b.Init(1234);
  // Equal seeds must give equal sequences, and values lie in the half-open range from 0 up to but
  // not including 1.
  for (int i = 0; i < 100; ++i) {
    Real v = a.Get01();
    EXPECT_EQ(v, b.Get01());
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
  }
  // The scripted values are handed out across generators, not per generator: a takes 0.25 and b
  // takes 0.5. Once both are used, a and b agree again.
  host.setRandomValues({0.25f, 0.5f});
  EXPECT_EQ(a.Get01(), 0.25f);
  EXPECT_EQ(b.Get01(), 0.5f);
  EXPECT_EQ(a.Get01(), b.Get01());

  tagDateTime t;
  ASSERT_TRUE(DateTimeNow(t));
  host.setDateTime({2010, 12, 1, 10, 0, 7});
  ASSERT_TRUE(DateTimeNow(t));
  EXPECT_EQ(t.lYear, 2010);
  EXPECT_EQ(t.lSecond, 7);
  host.setDateTimeMissing();
  // The year 2000 checked below comes from the structure's own defaults, which a failed call must
  // not overwrite.
  tagDateTime untouched;
  EXPECT_FALSE(DateTimeNow(untouched));
  EXPECT_EQ(untouched.lYear, 2000);
}

TEST(HostServicesTest, VersionAndWorldPreferences) {
  HostHarness host;
  EXPECT_EQ(GeGetVersionType() & 1, 1);
  EXPECT_EQ(GetWorldContainer().GetLong(WPREF_UNITS_BASIC), 3);
  host.setVersionType(0);
  // A value written through the harness is what plug-in code reads next from GetWorldContainer.
  host.worldPreferences().SetLong(WPREF_UNITS_BASIC, 2);
  EXPECT_EQ(GeGetVersionType(), 0);
  EXPECT_EQ(GetWorldContainer().GetLong(WPREF_UNITS_BASIC), 2);
}

TEST(HostServicesTest, HostMenusCanBeSearchedAndExtended) {
  HostHarness host;
  EXPECT_EQ(GetMenuResource("M_NONE"), nullptr);
  BaseContainer* mm = GetMenuResource("M_MATERIAL_MANAGER");
  ASSERT_NE(mm, nullptr);
  BaseContainer* file = mm->GetContainerInstance(MENU_ENTRY_SUBMENU);
  ASSERT_NE(file, nullptr);
  const GeData* newMenu = file->GetDataPointer(MENU_ENTRY_SUBMENU);
  ASSERT_NE(newMenu, nullptr);
  EXPECT_TRUE(SearchMenuResource(mm, "CMD_NEW_MATERIAL"));  // nested two levels down
  EXPECT_FALSE(SearchMenuResource(mm, "PLUGIN_CMD_1024454"));
  // Menu entries share ids such as MENU_ENTRY_COMMAND, so a place is given by a pointer to an
  // existing entry. The new command lands directly behind newMenu, at index 2, and the fresh
  // lookup below shows that the host's own menu was changed.
  file->InsDataAfter(MENU_ENTRY_COMMAND, String("PLUGIN_CMD_1024454"), newMenu);
  EXPECT_TRUE(SearchMenuResource(GetMenuResource("M_MATERIAL_MANAGER"), "PLUGIN_CMD_1024454"));
  EXPECT_EQ(file->GetIndexData(2)->GetString(), String("PLUGIN_CMD_1024454"));

  BaseContainer* pv = GetMenuResource("M_PV");
  GeData* ram = SearchPluginMenuResource("IDS_PV_M_RAMPLAYER");
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(SearchPluginMenuResource("IDS_NOT_THERE"), nullptr);
  BaseContainer sub;
  sub.InsData(MENU_ENTRY_TITLE, String("Zorvan Renderer"));
  sub.InsData(MENU_ENTRY_COMMAND, String("PLUGIN_CMD_1023599"));
  // The entry found by SearchPluginMenuResource serves as the anchor inside M_PV. It sits at index
  // 2, so the new sub-menu is expected at index 3.
  pv->InsDataAfter(MENU_ENTRY_STRING_SUBMENU, sub, ram);
  EXPECT_EQ(pv->GetIndexId(3), MENU_ENTRY_STRING_SUBMENU);
  EXPECT_EQ(pv->GetIndexData(3)->GetContainer()->GetString(MENU_ENTRY_TITLE), String("Zorvan Renderer"));
  EXPECT_TRUE(SearchMenuResource(pv, "PLUGIN_CMD_1023599"));
}

TEST(HostServicesTest, FileOperations) {
  HostHarness host;
  const testsupport::TemporaryFolder folder("hostfiles");
  Filename root(folder.path().c_str());
  Filename dir = root + Filename("Zorvan.app");
  Filename file = root + Filename("zorvan_sdk.so");
  EXPECT_FALSE(GeFExist(dir, TRUE));
  EXPECT_TRUE(GeFCreateDir(dir));
  EXPECT_TRUE(GeFCreateDir(dir));  // already there
  EXPECT_TRUE(GeFExist(dir, TRUE));
  // The second argument selects what is looked for: with TRUE a directory, without it a file. A
  // path of the other kind counts as not existing.
  EXPECT_FALSE(GeFExist(dir));
  folder.write("zorvan_sdk.so", "x");
  EXPECT_TRUE(GeFExist(file));
  EXPECT_FALSE(GeFExist(file, TRUE));
  // An existing directory is accepted as success, but a file of that name is a failure, and so is
  // a missing parent, since just the last level is created.
  EXPECT_FALSE(GeFCreateDir(file));
  EXPECT_FALSE(GeFCreateDir(root + Filename("missing/deeper")));
  EXPECT_TRUE(GeFKill(file));
  EXPECT_FALSE(GeFKill(file));
  EXPECT_TRUE(GeFKill(dir));
  // The file and the directory were removed above, so the root is empty by now.
  EXPECT_TRUE(GeFKill(root));
}

// A folder is made as every write makes one: not through a link that another user planted in a shared sticky
// folder on the way, and through the user's own link there.
TEST(HostServicesTest, AFolderIsNotMadeThroughAnotherUsersLinkInASharedStickyFolder) {
  std::string why;
  const std::string root = testsupport::rootSharedWithOtherUser(why);
  // The test needs a second user and a suitable root folder. Where these cannot be had, it is
  // skipped with the reason.
  if (root.empty()) GTEST_SKIP() << why;
  HostHarness host;
  const testsupport::TemporaryFolder folder("hostfolders", root);
  const fs::path shared = folder / "shared";
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  fs::create_directory(shared);
  // The mode is set with chmod because the umask could strip bits from a mode given at creation.
  // 01777 lets every user add entries, while the sticky bit keeps users from removing or renaming
  // those of others.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_directory(folder / "theirs");
  // The target is open to everyone, so a refusal below cannot be put down to its access rights.
  fs::permissions(folder / "theirs", fs::perms::all);
  fs::create_directory(folder / "mine");
  fs::create_directory_symlink(folder / "mine", shared / "mine");
  // This link has to be created as the other user, because the owner of the link is what separates
  // the refused case from the accepted one.
  ASSERT_TRUE(testsupport::asOtherUser([&] { fs::create_directory_symlink(folder / "theirs", shared / "theirs"); }));

  EXPECT_FALSE(GeFCreateDir(Filename((shared / "theirs" / "made").c_str())));
  EXPECT_TRUE(fs::is_empty(folder / "theirs"));
  EXPECT_TRUE(GeFCreateDir(Filename((shared / "mine" / "made").c_str())));
  EXPECT_TRUE(fs::is_directory(fs::path(folder / "mine") / "made"));
}

TEST(HostServicesTest, LibrariesAndPreviewScenes) {
  HostHarness host;
  struct Table : public C4DLibrary {
    char entries[520];
  } table{};
  EXPECT_TRUE(InstallLibrary(1024271, &table, 1000, LONG(sizeof table)));
  HostState::get().refuseLibrary(1011188);
  EXPECT_FALSE(InstallLibrary(1011188, &table, 1000, LONG(sizeof table)));
  EXPECT_FALSE(InstallLibrary(1, nullptr, 1000, 520));
  // Of the three calls, just the first leaves a record; the refused id and the null table add
  // none.
  ASSERT_EQ(HostState::get().libraries().size(), 1u);

  const testsupport::TemporaryFolder folder("hostpreview");
  Filename scene(folder.write("a.zvs", "<scene/>").c_str());
  EXPECT_TRUE(AddUserPreviewScene(scene, 1024337, nullptr));
  // This scene was never written to the folder, so it is turned down for want of a file.
  EXPECT_FALSE(AddUserPreviewScene(Filename((folder / "b.zvs").c_str()), 1024337, nullptr));
  // The refusal goes by file name, so the same scene that was accepted above now fails, and the
  // record count stays at one.
  HostState::get().refusePreviewScene("a.zvs");
  EXPECT_FALSE(AddUserPreviewScene(scene, 1024337, nullptr));
  ASSERT_EQ(HostState::get().previewScenes().size(), 1u);
  EXPECT_EQ(HostState::get().previewScenes()[0].pluginId, 1024337);
}

// A worker that counts until it is told to stop. Main has to poll TestBreak, or End(TRUE) would
// wait forever. The counter is atomic because the test reads it while the worker writes it.
class CountingThread : public C4DThread {
 public:
  // The thread is ended here and not left to the base class, because count and the overridden Main
  // are already gone when the base destructor runs.
  ~CountingThread() override { End(TRUE); }
  void Main() override {
    while (!TestBreak()) {
      count.fetch_add(1);
      std::this_thread::yield();
    }
    GePrint("worker stopped");
  }
  const CHAR* GetThreadName() override { return "counting"; }
  std::atomic<int> count{0};
};

TEST(HostServicesTest, ThreadsRunUntilEnded) {
  HostHarness host;
  // Declared after the harness and so destroyed before it, which keeps the host alive for the
  // worker's last GePrint.
  CountingThread t;
  ASSERT_TRUE(t.Start());
  EXPECT_FALSE(t.Start());
  while (t.count.load() < 10) std::this_thread::yield();
  // End(TRUE) returns after Main has finished, so the worker's message is in the console when it
  // is checked below.
  t.End(TRUE);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_THAT(host.console(), ElementsAre("worker stopped"));
  // A finished thread can be started again.
  ASSERT_TRUE(t.Start());
  t.End(TRUE);
  EXPECT_EQ(host.console().size(), 2u);
}

TEST(HostServicesTest, EventsPostedFromThreadsArriveOnThePump) {
  HostHarness host;
  // The two kinds of event are kept apart: EventAdd raises a counter, while the special event
  // waits for the pump. The first pump therefore handles one event and the second none.
  SpecialEventAdd(5, 1, 2);
  EventAdd();
  EXPECT_EQ(HostState::get().eventAddCount(), 1);
  // Without a message plug-in the events are still consumed.
  EXPECT_EQ(host.pumpEvents(), 1);
  EXPECT_EQ(host.pumpEvents(), 0);
}

}  // namespace
