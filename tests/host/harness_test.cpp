/*
 * Loads a real test plug-in module into the host and drives it through its whole life: load, init,
 * start, commands, posted messages, menu building and end. What the plug-in does comes back
 * through the harness as registration records, console lines and message dialogs, which the tests
 * compare in order. Tests that damage the plug-in's files work on a private copy. The last one
 * checks that a destroyed host leaves nothing behind for the next, neither in the host's state nor
 * in the module's.
 */
#include "c4d.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/host/plugin/TestPluginIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A private copy of the test plug-in's folder that a test may break.
class PluginCopy {
 public:
  PluginCopy() { fs::copy(ZV_TEST_PLUGIN_DIR, folder(), fs::copy_options::recursive); }
  fs::path path(const std::string& rel) const { return fs::path(folder()) / rel; }
  std::string folder() const { return temporary_ / "plugin"; }

 private:
  testsupport::TemporaryFolder temporary_{"hostharness"};
};

std::vector<std::pair<PluginKind, LONG>> kindsAndIds(const std::vector<PluginRecord>& records) {
  std::vector<std::pair<PluginKind, LONG>> out;
  for (const PluginRecord& r : records) out.emplace_back(r.kind, r.id);
  return out;
}

TEST(HostHarnessTest, StartRegistersOneClassOfEachKindInOrder) {
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(ZV_TEST_PLUGIN_DIR)) << host.error();
  std::vector<PluginRecord> records = host.registrations();
  // Records keep the order of registration, and later checks pick them by index: 0 is the tag, 1
  // the command, 3 the video post, 5 the material.
  EXPECT_THAT(
      kindsAndIds(records),
      ElementsAre(std::pair(PluginKind::Tag, ID_TEST_TAG), std::pair(PluginKind::Command, ID_TEST_COMMAND),
                  std::pair(PluginKind::Object, ID_TEST_OBJECT), std::pair(PluginKind::VideoPost, ID_TEST_VIDEOPOST),
                  std::pair(PluginKind::Shader, ID_TEST_SHADER), std::pair(PluginKind::Material, ID_TEST_MATERIAL),
                  std::pair(PluginKind::CustomGui, ID_TEST_CUSTOM_GUI),
                  std::pair(PluginKind::Message, ID_TEST_MESSAGE)));
  // Names from the string table and literal names.
  EXPECT_EQ(ToUtf8(records[0].name), "Host Test Tag");
  EXPECT_EQ(ToUtf8(records[1].name), "Host Test Command");
  EXPECT_EQ(ToUtf8(records[5].name), "Host Test Material");
  EXPECT_EQ(records[3].priority, 100);
  EXPECT_THAT(host.console(), ElementsAre("Host test plug-in starting, start 1", "Host test plug-in started"));
  ASSERT_EQ(HostState::get().libraries().size(), 1u);
  EXPECT_EQ(HostState::get().libraries()[0].size, 520);

  EXPECT_EQ(host.end(), 1);
  EXPECT_EQ(host.console().back(), "Host test plug-in ended");
}

TEST(HostHarnessTest, MissingIconFailsItsRegistration) {
  PluginCopy copy;
  // This icon belongs to the command, the second class to register, so exactly the tag before it
  // remains.
  fs::remove(copy.path("res/testcommand.tif"));
  HostHarness host;
  EXPECT_FALSE(host.startPlugin(copy.folder()));
  // The classes registered before it stay; the plug-in's start stopped at the failure.
  EXPECT_THAT(kindsAndIds(host.registrations()), ElementsAre(std::pair(PluginKind::Tag, ID_TEST_TAG)));
  EXPECT_THAT(host.console(),
              ElementsAre("Host test plug-in starting, start 1", "Host test plug-in: a registration failed"));
}

TEST(HostHarnessTest, IconThatIsNoImageFailsItsRegistration) {
  PluginCopy copy;
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // plug-in starts. The file exists but cannot be read as an image. It belongs to the first class,
  // hence no records at all.
  std::ofstream(copy.path("res/testtag.tif"), std::ios::trunc) << "not an image";
  HostHarness host;
  EXPECT_FALSE(host.startPlugin(copy.folder()));
  EXPECT_TRUE(host.registrations().empty());
}

TEST(HostHarnessTest, MissingStringTableGivesEmptyNames) {
  PluginCopy copy;
  fs::remove(copy.path("res/strings_us/c4d_strings.str"));
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(copy.folder())) << host.error();
  std::vector<PluginRecord> records = host.registrations();
  ASSERT_EQ(records.size(), 8u);
  // The tag's name comes from the string table and is now empty without failing the registration;
  // the command's name is a literal and stays.
  EXPECT_EQ(ToUtf8(records[0].name), "");
  EXPECT_EQ(ToUtf8(records[1].name), "Host Test Command");
}

TEST(HostHarnessTest, CommandRunsAndItsPostedMessageArrivesOnTheNextPump) {
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(ZV_TEST_PLUGIN_DIR)) << host.error();
  host.document()->SetName("Scene");
  EXPECT_TRUE(host.runCommand(ID_TEST_COMMAND));
  EXPECT_EQ(host.console().back(), "Test command ran on Scene");
  // Posted, not delivered yet.
  EXPECT_TRUE(host.messageDialogs().empty());
  // The result is the number of messages delivered by this pump; a second call finds the queue
  // empty.
  EXPECT_EQ(host.pumpEvents(), 1);
  EXPECT_THAT(host.messageDialogs(), ElementsAre("Hello from the test command"));
  EXPECT_EQ(host.pumpEvents(), 0);

  // Two posts are delivered in order on one pump.
  EXPECT_TRUE(host.runCommand(ID_TEST_COMMAND));
  EXPECT_TRUE(host.runCommand(ID_TEST_COMMAND));
  EXPECT_EQ(host.pumpEvents(), 2);
  // One dialog from the first run and one for each of the two later ones.
  EXPECT_EQ(host.messageDialogs().size(), 3u);

  // Ids that are not commands run nothing.
  EXPECT_FALSE(host.runCommand(ID_TEST_TAG));
  EXPECT_FALSE(host.runCommand(42));
}

TEST(HostHarnessTest, MessagePluginIgnoresMessagesWithoutItsValues) {
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(ZV_TEST_PLUGIN_DIR)) << host.error();
  // Only the address is posted, so the string has to live until pumpEvents has delivered it.
  String text("never shown");
  SpecialEventAdd(ID_TEST_MESSAGE, 0, reinterpret_cast<std::uintptr_t>(&text));
  SpecialEventAdd(ID_TEST_MESSAGE, 1, 0);
  SpecialEventAdd(12345, 1, reinterpret_cast<std::uintptr_t>(&text));
  // Each post lacks one thing: the first number is 0, the pointer is 0, or no plug-in has the id.
  // All three still count as delivered, and none opens a dialog.
  EXPECT_EQ(host.pumpEvents(), 3);
  EXPECT_TRUE(host.messageDialogs().empty());
}

TEST(HostHarnessTest, PluginNodesUseTheirDataAndDescriptions) {
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(ZV_TEST_PLUGIN_DIR)) << host.error();
  BaseObject* op = BaseObject::Alloc(ID_TEST_OBJECT);
  ASSERT_NE(op, nullptr);
  // This value was never set here; it comes from the plug-in's own initialisation of the new
  // object.
  EXPECT_EQ(op->GetDataInstance()->GetReal(1000), 2.5f);
  host.document()->InsertObject(op, nullptr, nullptr);
  BaseTag* tag = op->MakeTag(ID_TEST_TAG);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetDataInstance()->GetBool(TESTTAG_ENABLED), TRUE);
  EXPECT_EQ(tag->GetDataInstance()->GetReal(TESTTAG_STRENGTH), 0.4f);
  // An id of another kind of plug-in makes no node.
  EXPECT_EQ(BaseTag::Alloc(ID_TEST_OBJECT), nullptr);

  Description desc;
  ASSERT_TRUE(host.describe(tag, desc));
  ASSERT_EQ(desc.HostElements().size(), 5u);
  BaseContainer* strength = desc.GetParameterI(DescLevel(TESTTAG_STRENGTH));
  ASSERT_NE(strength, nullptr);
  EXPECT_EQ(ToUtf8(strength->GetString(DESC_NAME)), "Strength");
  EXPECT_EQ(strength->GetBool(DESC_HIDE), FALSE);
  tag->GetDataInstance()->SetBool(TESTTAG_ENABLED, FALSE);
  // The description follows the tag's current data, so it has to be fetched again after the
  // change. The pointer taken from the first one is not used any more, as the same Description is
  // filled anew.
  ASSERT_TRUE(host.describe(tag, desc));
  EXPECT_EQ(desc.GetParameterI(DescLevel(TESTTAG_STRENGTH))->GetBool(DESC_HIDE), TRUE);

  // Without its own GetDDescription the host loads the registered description.
  BaseShader* shader = BaseShader::Alloc(ID_TEST_SHADER);
  ASSERT_TRUE(host.describe(shader, desc));
  ASSERT_EQ(desc.HostElements().size(), 1u);
  EXPECT_EQ(ToUtf8(desc.HostElements()[0].settings.GetString(DESC_NAME)), "Code");
  // The shader was never inserted anywhere, so it has to be freed here; the object and its tag
  // belong to the document.
  BaseShader::Free(shader);
}

TEST(HostHarnessTest, MenuMessageExtendsTheHostMenuOnce) {
  HostHarness host;
  ASSERT_TRUE(host.startPlugin(ZV_TEST_PLUGIN_DIR)) << host.error();
  EXPECT_EQ(host.message(PLUGIN_MESSAGE_BUILD_MENU), 1);
  BaseContainer* first = GetMenuResource("M_PV")->GetContainerInstance(MENU_ENTRY_SUBMENU);
  // Counts matches instead of stopping at the first, so that a second entry for the same command
  // would be noticed.
  LONG found = 0;
  for (LONG i = 0; i < first->GetEntryCount(); ++i)
    if (first->GetIndexData(i)->GetString() == String("PLUGIN_CMD_1900002")) ++found;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(host.message(77), -1);
}

TEST(HostHarnessTest, EntryGlueChecksTheHost) {
  {
    // The inner block ends this host before the next one is created.
    HostHarness none;
    EXPECT_FALSE(none.load("/nonexistent/plugin"));
    EXPECT_THAT(none.error(), ::testing::HasSubstr("No plug-in module"));
  }
  HostHarness host;
  ASSERT_TRUE(host.load(ZV_TEST_PLUGIN_DIR)) << host.error();
  // The refusal with -3 does not stick: the next call with the default value is accepted. After
  // that the same 11499 returns 1, because the module has already been initialised.
  EXPECT_EQ(host.init(11499), -3);
  EXPECT_EQ(host.init(), 1);
  // Only the first action 1 counts.
  EXPECT_EQ(host.init(11499), 1);
  // A second start without an end runs the plug-in's start again.
  EXPECT_EQ(host.start(), 1);
  EXPECT_EQ(host.start(), 1);
  // Each start writes two lines, so index 2 is the first line of the second start. The number in
  // it shows that the plug-in keeps counting as long as its module is loaded.
  EXPECT_EQ(host.console()[2], "Host test plug-in starting, start 2");
}

TEST(HostHarnessTest, NoHostStateLeaksFromOneHostToTheNext) {
  {
    HostHarness host;
    ASSERT_TRUE(host.startPlugin(ZV_TEST_PLUGIN_DIR)) << host.error();
    // The settings differ from the defaults checked below, so that a leftover would show: timer
    // 5000 against 0, version type 0 against 1, units 2 against 3, and a yes against the usual no.
    host.setTimer(5000, 10);
    host.setVersionType(0);
    host.worldPreferences().SetLong(WPREF_UNITS_BASIC, 2);
    host.answerYes();
    host.document()->InsertObject(BaseObject::Alloc(ID_TEST_OBJECT), nullptr, nullptr);
    host.runCommand(ID_TEST_COMMAND);  // leaves a posted message behind
    host.pumpEvents();
    host.runCommand(ID_TEST_COMMAND);
    host.pumpEvents();
    StatusSetText("busy");
  }
  HostHarness host;
  EXPECT_TRUE(host.registrations().empty());
  EXPECT_TRUE(host.console().empty());
  EXPECT_TRUE(host.messageDialogs().empty());
  EXPECT_TRUE(host.statusTexts().empty());
  EXPECT_EQ(host.pumpEvents(), 0);
  EXPECT_EQ(GeGetTimer(), 0);
  EXPECT_EQ(GeGetVersionType(), 1);
  EXPECT_EQ(GetWorldContainer().GetLong(WPREF_UNITS_BASIC), 3);
  EXPECT_EQ(QuestionDialog("Again?"), FALSE);
  EXPECT_EQ(host.document()->GetFirstObject(), nullptr);
  EXPECT_TRUE(HostState::get().libraries().empty());
  // The module itself starts fresh too: its glue accepts the host again and its start runs anew.
  ASSERT_TRUE(host.startPlugin(ZV_TEST_PLUGIN_DIR)) << host.error();
  EXPECT_THAT(host.console(), ElementsAre("Host test plug-in starting, start 1", "Host test plug-in started"));
}

}  // namespace
