/*
 * Covers how the renderer's folder is stored in an XML settings file, read back, checked for the
 * application and asked for in a dialog. Every test works on a settings file below a temporary
 * user data folder, either saved through the code under test or written by hand to provoke a case.
 * A stored folder counts only if it holds Zorvan.app as a folder. Lookups that fail must leave the
 * caller's file name alone, and saves must keep whatever else is at the settings path.
 */
#include "source/RendererLocation.h"

#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/support/NonRegularFiles.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = plugintest::fs;
using plugintest::readFile;
using plugintest::ScopedEnv;
using plugintest::writeFile;
using testsupport::TemporaryFolder;

class RendererLocationTest : public testing::Test {
 protected:
  // Pointing XDG_DATA_HOME at a temporary folder keeps the tests away from the real settings of
  // the user running them.
  RendererLocationTest() : xdg_("XDG_DATA_HOME", home_.path()) {}

  std::string settingsFile() const { return home_ / "Zorvan for Cinema 4D/tarvilSettings.cfg"; }
  // A folder that holds the application.
  std::string rendererFolder(const std::string& name) {
    // Empty folders are enough here: the lookup accepts the bundle without an executable in it.
    std::string folder = work_ / name;
    fs::create_directories(folder + "/Zorvan.app/Contents/MacOS");
    return folder;
  }

  HostHarness host_;
  TemporaryFolder home_;
  TemporaryFolder work_;
  ScopedEnv xdg_;
};

TEST_F(RendererLocationTest, SettingsFolderIsCreatedBelowTheUserDataFolder) {
  EXPECT_EQ(getSettingsDirectory(), Filename(toHostString(home_ / "Zorvan for Cinema 4D")));
  EXPECT_TRUE(fs::is_directory(home_ / "Zorvan for Cinema 4D"));
  EXPECT_EQ(getSettingsFilePath(), Filename(toHostString(settingsFile())));
}

TEST_F(RendererLocationTest, MissingUserDataFolderIsCreatedWithTheSettingsFolder) {
  // Overrides the fixture's value for this test only. Neither "new" nor "share" exists yet, so the
  // whole chain of folders has to be created.
  ScopedEnv fresh("XDG_DATA_HOME", home_ / "new/share");
  saveRendererDirectory("/Applications/Zorvan");
  EXPECT_TRUE(fs::exists(home_ / "new/share/Zorvan for Cinema 4D/tarvilSettings.cfg"));
}

TEST_F(RendererLocationTest, SavedFileHasTheDocumentedBytes) {
  saveRendererDirectory("/Applications/Zorvan");
  EXPECT_EQ(readFile(settingsFile()), "<global_settings>\n    <PATH>/Applications/Zorvan</PATH>\n</global_settings>\n");

  // Saving again replaces the entry and keeps the file's other top-level nodes.
  writeFile(settingsFile(),
            "<!--kept-->\n<global_settings>\n    <PATH>/old</PATH>\n</global_settings>\n<other>1</other>\n");
  // The old settings element is removed and the new one appended, which is why <other> now comes
  // first. The characters &, < and > must be escaped, or the file could not be parsed again.
  saveRendererDirectory("/opt/Zorvan & Co <1>");
  EXPECT_EQ(readFile(settingsFile()),
            "<!--kept-->\n<other>1</other>\n<global_settings>\n    <PATH>/opt/Zorvan &amp; Co &lt;1&gt;</PATH>\n"
            "</global_settings>\n");
}

TEST_F(RendererLocationTest, FindsTheStoredFolderOrItsApplication) {
  // The space and the non-ASCII letter check that the name survives the way through host string,
  // XML file and back.
  std::string folder = rendererFolder("Zorvan Renderer ü");
  saveRendererDirectory(toHostString(folder));

  Filename found;
  ASSERT_TRUE(findRendererDirectory(found, false, false));
  EXPECT_EQ(toStdString(found), folder);
  Filename app;
  ASSERT_TRUE(findRendererDirectory(app, true, false));
  EXPECT_EQ(toStdString(app), folder + "/Zorvan.app");
  // With a usable folder stored, the third argument makes no difference to the result.
  ASSERT_TRUE(findRendererDirectory(app, true, true));
  EXPECT_EQ(toStdString(app), folder + "/Zorvan.app");

  // Only the folder part is set: a file part already there is kept unless the application is wanted.
  Filename named("/elsewhere/preview.png");
  ASSERT_TRUE(findRendererDirectory(named, false, false));
  EXPECT_EQ(toStdString(named), folder + "/preview.png");
  named = Filename("/elsewhere/preview.png");
  ASSERT_TRUE(findRendererDirectory(named, true, false));
  EXPECT_EQ(toStdString(named), folder + "/Zorvan.app");
}

TEST_F(RendererLocationTest, NothingUsableStoredIsNotFound) {
  // The value serves as a marker: it is compared after all failed lookups to show that none of
  // them wrote to it.
  Filename out("/untouched");
  // No file.
  EXPECT_FALSE(findRendererDirectory(out, true, false));

  struct Case {
    const char* name;
    std::string contents;
  };
  std::string plain = work_ / "plain";
  fs::create_directories(plain);
  writeFile(plain + "/Zorvan.app", "a file, not the application");
  // Folders "a" and "b" do hold the application, so those two cases fail only because of the
  // markup; the lower-case <path> shows that element names are case-sensitive.
  std::vector<Case> cases = {
      {"empty file", ""},
      {"malformed", "<global_settings><PATH>/x"},
      {"no settings element", "<other><PATH>" + rendererFolder("a") + "</PATH></other>"},
      {"no PATH", "<global_settings><path>" + rendererFolder("b") + "</path></global_settings>"},
      {"empty PATH", "<global_settings><PATH></PATH></global_settings>"},
      {"folder gone", "<global_settings><PATH>" + work_ / "gone" + "</PATH></global_settings>"},
      {"Zorvan.app is a file", "<global_settings><PATH>" + plain + "</PATH></global_settings>"},
  };
  fs::create_directories(home_ / "Zorvan for Cinema 4D");
  for (const Case& c : cases) {
    writeFile(settingsFile(), c.contents);
    EXPECT_FALSE(findRendererDirectory(out, false, false)) << c.name;
    // A plain file named Zorvan.app does not pass for the application when the folder is checked
    // directly either.
    EXPECT_FALSE(hasRendererApp(Filename(toHostString(plain))));
  }
  EXPECT_EQ(out, Filename("/untouched"));
}

// A folder reports a bogus size that the XML parser would try to allocate, and a FIFO without a writer would
// block the read for good: neither is a settings file.
TEST_F(RendererLocationTest, SettingsPathThatIsNoRegularFileIsNotRead) {
  fs::create_directories(home_ / "Zorvan for Cinema 4D");
  fs::create_directories(settingsFile());
  Filename out("/untouched");
  EXPECT_FALSE(findRendererDirectory(out, true, false));
  // The folder has to be removed first, since mkfifo fails on a path that already exists.
  fs::remove(settingsFile());
  ASSERT_EQ(::mkfifo(settingsFile().c_str(), 0600), 0);
  EXPECT_FALSE(findRendererDirectory(out, true, false));
  EXPECT_EQ(out, Filename("/untouched"));
}

// Saving never writes over what is no regular file; a link is followed to the settings file it names, and stays.
TEST_F(RendererLocationTest, SavingReplacesOnlyARegularFile) {
  fs::create_directories(home_ / "Zorvan for Cinema 4D");
  for (const testsupport::NonRegularKind& kind : testsupport::nonRegularKinds()) {
    SCOPED_TRACE(kind.name);
    testsupport::makeNonRegular(settingsFile(), kind.kind);
    // The kind is noted before saving and compared afterwards, so a save that replaced the entry
    // with a regular file would be caught.
    const std::string before = testsupport::kindAt(settingsFile());
    saveRendererDirectory("/Applications/Zorvan");
    EXPECT_EQ(testsupport::kindAt(settingsFile()), before);
    // Clears the settings path and its .fifo companion so that the next kind starts from a free
    // name.
    fs::remove(settingsFile());
    fs::remove(settingsFile() + ".fifo");
  }
  // The link's target must exist as a regular file for the save to go through; its empty contents
  // are then replaced by a complete settings element.
  writeFile(work_ / "kept.cfg", "");
  fs::create_symlink(work_ / "kept.cfg", settingsFile());
  saveRendererDirectory("/Applications/Zorvan");
  EXPECT_EQ(testsupport::kindAt(settingsFile()), "symbolic link");
  EXPECT_EQ(readFile(work_ / "kept.cfg"),
            "<global_settings>\n    <PATH>/Applications/Zorvan</PATH>\n</global_settings>\n");
}

TEST_F(RendererLocationTest, PathWrittenInThe8BitEncodingStillReads) {
  // On disk the folder name is UTF-8, with é as the two bytes C3 A9. The settings file below holds
  // a single byte that is not valid UTF-8 there, so the folder is found only if the path is
  // converted while reading.
  std::string folder = rendererFolder("Caf\xc3\xa9");
  fs::create_directories(home_ / "Zorvan for Cinema 4D");
  // "Café" with é as the single 8-bit byte E9.
  writeFile(settingsFile(), "<global_settings>\n    <PATH>" + work_ / "Caf\xe9" + "</PATH>\n</global_settings>\n");
  Filename found;
  ASSERT_TRUE(findRendererDirectory(found, false, false));
  EXPECT_EQ(toStdString(found), folder);
}

TEST_F(RendererLocationTest, AskingRepeatsUntilAFolderWithTheApplicationOrACancel) {
  std::string good = rendererFolder("good");
  std::string bad = work_ / "bad";
  fs::create_directories(bad);
  // The answers are used up in order: a folder without the application, a folder that does not
  // exist, then a good one, which makes three dialogs.
  host_.answerPath(bad);
  host_.answerPath(work_ / "missing");
  host_.answerPath(good);
  EXPECT_TRUE(askRendererDirectory());
  std::vector<DialogRecord> dialogs = host_.dialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  for (const DialogRecord& d : dialogs) {
    EXPECT_EQ(d.kind, DialogKind::Folder);
    EXPECT_EQ(ToUtf8(d.title), "Please choose the Zorvan directory.");
  }
  // A wrong choice just brings the folder dialog up again, without a message in between.
  EXPECT_TRUE(host_.messageDialogs().empty());
  EXPECT_EQ(readFile(settingsFile()), "<global_settings>\n    <PATH>" + good + "</PATH>\n</global_settings>\n");

  // A cancel after a wrong choice: false, and the file stays as it was.
  host_.answerPath(bad);
  host_.answerCancel();
  EXPECT_FALSE(askRendererDirectory());
  // The record of dialogs keeps growing: three from the first call plus the wrong choice and the
  // cancel.
  EXPECT_EQ(host_.dialogs().size(), 5u);
  EXPECT_EQ(readFile(settingsFile()), "<global_settings>\n    <PATH>" + good + "</PATH>\n</global_settings>\n");
}

TEST_F(RendererLocationTest, CancelWithoutASettingsFileWritesNothing) {
  host_.answerCancel();
  EXPECT_FALSE(askRendererDirectory());
  EXPECT_FALSE(fs::exists(settingsFile()));
  // With no settings file, reading the stored folder gives an empty name.
  EXPECT_TRUE(readInstallDirectory().GetString() == String());
}

}  // namespace
