/*
 * Writes small archives into a temporary folder, unpacks them and checks both the returned result
 * and what is left on disk. A result has three forms: a folder with a material file, empty fields
 * without a refusal when the archive holds no material, and empty fields with a refusal text.
 * Whenever no material comes back, the disk must look as it did before the call. Tests that need a
 * damaged archive write it, change one field of an entry and only then unpack. The last test
 * stands apart from the fixture, as it needs a second user and is skipped where there is none.
 */
#include "source/PzvmArchive.h"

#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "tests/source/ArchiveWriting.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/OtherUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <map>

namespace {

namespace fs = plugintest::fs;
using plugintest::ArchiveEntry;
using plugintest::EntryField;
using plugintest::readFile;
using plugintest::writeArchive;
using ::testing::ElementsAre;
using testsupport::TemporaryFolder;

class PzvmArchiveTest : public testing::Test {
 protected:
  // Each call overwrites the same archive and aims at the same destination. After an unpacking
  // that succeeded, the next one in the same test gets a numbered folder, unless the test removes
  // the first.
  PzvmUnpacking unpack(const std::vector<ArchiveEntry>& entries, const PzvmLimits& limits = PzvmLimits()) {
    writeArchive(archive(), entries);
    return unpackArchive(limits);
  }
  PzvmUnpacking unpackArchive(const PzvmLimits& limits = PzvmLimits()) {
    return unpackPzvmArchive(Filename(toHostString(archive())), Filename(toHostString(destination())), limits);
  }
  std::string archive() const { return work_ / "material.pzvm"; }
  // Changes one field of an entry in the finished archive, so that its header no longer agrees
  // with its data. It has to run between writeArchive and unpackArchive, as unpack() would write
  // the archive anew.
  void rewriteArchive(const std::string& entry, EntryField field, std::uint32_t value) {
    std::string bytes = readFile(archive());
    plugintest::rewriteEntryField(bytes, entry, field, value);
    plugintest::writeFile(archive(), bytes);
  }
  // The parent "out" does not exist at first either, so the unpacking has to make both levels, and
  // has to take both away again when it fails.
  std::string destination() const { return work_ / "out/unpacked"; }
  // Everything in the work folder except the archive itself, with the bytes of each file.
  std::map<std::string, std::string> filesWritten() const {
    std::map<std::string, std::string> files;
    // Folders are listed too, with empty contents, so an empty folder left behind is noticed.
    // After one import the keys are "out", "out/unpacked" and the paths of the files. The map
    // sorts them, which makes two snapshots comparable.
    for (auto& e : fs::recursive_directory_iterator(work_.path()))
      if (e.path().filename() != "material.pzvm")
        files[fs::relative(e.path(), work_.path()).string()] = e.is_regular_file() ? readFile(e.path()) : "";
    return files;
  }
  // ElementsAre() without arguments matches only an empty list, so tests use it on this to demand
  // that not even a folder is left.
  std::vector<std::string> namesWritten() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : filesWritten()) names.push_back(name);
    return names;
  }

  HostHarness host_;
  TemporaryFolder work_;
};

TEST_F(PzvmArchiveTest, GoodArchiveYieldsItsMaterialFile) {
  const PzvmUnpacking unpacked = unpack({{"textures/", ""},
                                         {"textures/wood.jpg", "jpeg bytes"},
                                         {"readme.txt", "hello"},
                                         {"wood.zvm", "<scenedata/>"},
                                         {"z_other.zvm", "<scenedata/>"}});
  EXPECT_EQ(unpacked.refusal, "");
  EXPECT_EQ(toStdString(unpacked.folder), destination());
  // Two entries have the suffix; the first by name is taken, so z_other.zvm is neither chosen nor
  // named on the console. The search goes by name and not by the archive's order, and it names the
  // folder "textures" without going into it.
  EXPECT_EQ(toStdString(unpacked.materialFile), destination() + "/wood.zvm");
  EXPECT_EQ(readFile(destination() + "/wood.zvm"), "<scenedata/>");
  EXPECT_EQ(readFile(destination() + "/textures/wood.jpg"), "jpeg bytes");
  // Each entry looked at is named on the console, up to the material file.
  EXPECT_THAT(host_.console(), ElementsAre("readme.txt", "textures", "wood.zvm"));
}

// An archive without a material file imports nothing, and what it unpacked goes again.
TEST_F(PzvmArchiveTest, ArchiveWithoutMaterialFileLeavesNothing) {
  // The suffix has to end the name: "b.ZVM.txt" does not count. Finding no material is not a
  // refusal, so that text stays empty.
  const PzvmUnpacking unpacked = unpack({{"a.txt", "a"}, {"sub/b.ZVM.txt", "b"}});
  EXPECT_FALSE(unpacked.materialFile.Content());
  EXPECT_FALSE(unpacked.folder.Content());
  EXPECT_EQ(unpacked.refusal, "");
  EXPECT_THAT(namesWritten(), ElementsAre());
}

TEST_F(PzvmArchiveTest, SuffixIsComparedWithoutCase) {
  EXPECT_EQ(toStdString(unpack({{"Mat.ZVM", "x"}}).materialFile), destination() + "/Mat.ZVM");
}

// A path is followed step by step: "a/../../evil.zvm" enters a, returns to the destination and
// then leaves it. A backslash separates folders as a slash does, and a drive letter makes a path
// absolute on this system too.
TEST_F(PzvmArchiveTest, EntriesLeavingTheDestinationRefuseTheWholeArchive) {
  const std::string outside = " leads outside the folder it unpacks into";
  const struct {
    const char* entry;
    std::string refusal;
  } cases[] = {
      {"../evil.zvm", outside},
      {"a/../../evil.zvm", outside},
      {"..\\evil.zvm", outside},
      {"a/./../../../evil.zvm", outside},
      {"/tmp/evil.zvm", " has an absolute path"},
      {"C:/evil.zvm", " has an absolute path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // The good entry comes first, so one bad path must undo or prevent the writing of entries that
    // are fine by themselves.
    const PzvmUnpacking unpacked = unpack({{"good.zvm", "fine"}, {c.entry, "evil"}});
    EXPECT_FALSE(unpacked.materialFile.Content());
    EXPECT_FALSE(unpacked.folder.Content());
    // The message names the entry as the archive spells it, not in its resolved form.
    EXPECT_EQ(unpacked.refusal, "the entry '" + std::string(c.entry) + "'" + c.refusal);
    EXPECT_THAT(namesWritten(), ElementsAre());
  }
  // The listing covers only the work folder, so the absolute target is checked separately.
  EXPECT_FALSE(fs::exists("/tmp/evil.zvm"));
  EXPECT_TRUE(host_.console().empty());
}

TEST_F(PzvmArchiveTest, PathsThatStayInsideAreFine) {
  // The first path resolves to b/m.zvm. That is a .zvm file too, but it lies in a subfolder, so
  // top.zvm is the material.
  EXPECT_EQ(toStdString(unpack({{"a/../b/./m.zvm", "m"}, {"top.zvm", "t"}}).materialFile), destination() + "/top.zvm");
  EXPECT_EQ(readFile(destination() + "/b/m.zvm"), "m");
}

TEST_F(PzvmArchiveTest, SymbolicLinksAreSkipped) {
  // The third field marks the entry as a link, with its content as the target. By name it would
  // come before real.zvm, so a link that was unpacked and accepted would be returned instead.
  const PzvmUnpacking unpacked = unpack({{"link.zvm", "/etc/passwd", true}, {"real.zvm", "r"}});
  EXPECT_EQ(toStdString(unpacked.materialFile), destination() + "/real.zvm");
  // symlink_status looks at the link itself. A plain exists would follow it and answer for the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(destination() + "/link.zvm")));
}

// Fixed answers for the free space, so that the limits do not depend on the disk the tests run on.
// They ignore the path they are given.
std::uint64_t aThousandBytesFree(const std::string&) { return 1000; }
std::uint64_t aTerabyteFree(const std::string&) { return std::uint64_t(1) << 40; }

// Counted and declared sizes are checked before anything is written; the free space of the disk bounds what an
// import may write as well as the fixed limit does.
TEST_F(PzvmArchiveTest, LimitsRefuseTheArchive) {
  PzvmLimits fewEntries;
  fewEntries.maxEntries = 2;
  EXPECT_EQ(unpack({{"a", "1"}, {"b", "2"}, {"c.zvm", "3"}}, fewEntries).refusal,
            "it holds 3 entries, more than the 2 an import unpacks");
  EXPECT_THAT(namesWritten(), ElementsAre());

  PzvmLimits fewBytes;
  fewBytes.maxTotalBytes = 10;
  // Half of 2^40 bytes is far above 10, so here the fixed limit is the smaller bound and decides.
  // The two entries declare 6 + 6 = 12 bytes.
  fewBytes.freeBytes = aTerabyteFree;
  const std::string disk = work_.path();
  const PzvmUnpacking refused = unpack({{"a.zvm", "123456"}, {"b", "789012"}}, fewBytes);
  EXPECT_FALSE(refused.materialFile.Content());
  EXPECT_EQ(refused.refusal,
            "its entries declare 12 bytes, more than the 10 an import may write (at most 10 bytes, "
            "and at most half of the 1099511627776 bytes free on the disk of '" +
                disk + "')");
  EXPECT_THAT(namesWritten(), ElementsAre());

  // The limit is inclusive: 12 declared bytes pass a limit of 12.
  fewBytes.maxTotalBytes = 12;
  EXPECT_EQ(toStdString(unpack({{"a.zvm", "123456"}, {"b", "789012"}}, fewBytes).materialFile),
            destination() + "/a.zvm");
  // The import just made succeeded and stays on disk; without this the next check for an empty
  // folder would fail.
  fs::remove_all(work_ / "out");

  PzvmLimits littleRoom;
  // Now the disk decides: half of 1000 is 500, far below the default limit. 501 bytes are refused
  // and 500 pass.
  littleRoom.freeBytes = aThousandBytesFree;
  EXPECT_EQ(unpack({{"a.zvm", std::string(501, 'a')}}, littleRoom).refusal,
            "its entries declare 501 bytes, more than the 500 an import may write (at most 2147483648 bytes, and at "
            "most half of the 1000 bytes free on the disk of '" +
                disk + "')");
  EXPECT_THAT(namesWritten(), ElementsAre());
  EXPECT_EQ(unpack({{"a.zvm", std::string(500, 'a')}}, littleRoom).refusal, "");
}

// An entry that holds more than it declares is cut off there and refuses the archive, whatever the limits: what
// the unpacking had written before goes again, with the folders it made.
TEST_F(PzvmArchiveTest, AnEntryHoldingMoreThanItDeclaresIsRefused) {
  // The first entry is unpacked before the faulty one is reached, so the refusal has both a file
  // and its folder "first" to take away.
  writeArchive(archive(), {{"first/a.txt", "a"}, {"m.zvm", std::string(100000, 'm')}});
  rewriteArchive("m.zvm", EntryField::DeclaredSize, 5);
  const PzvmUnpacking unpacked = unpackArchive();
  EXPECT_FALSE(unpacked.materialFile.Content());
  EXPECT_EQ(unpacked.refusal, "the entry 'm.zvm' holds more than the 5 bytes it declares");
  EXPECT_THAT(namesWritten(), ElementsAre());
}

// Each unpacking makes a folder of its own: a second one of the same name goes beside the first, and one that is
// refused part-way (a wrong checksum, more bytes than declared, two entries of one name) takes away only its
// own folder. The earlier files stay byte for byte.
TEST_F(PzvmArchiveTest, AnUnpackingNeverWritesIntoAnEarlierFolder) {
  unpack({{"m.zvm", "first material"}, {"tex/brick.png", "first texture"}});
  // The snapshot includes folders and contents, so comparing with it later shows both a change to
  // the first import and a leftover of a refused one.
  const std::map<std::string, std::string> first = filesWritten();
  ASSERT_EQ(first.at("out/unpacked/tex/brick.png"), "first texture");

  const struct {
    const char* name;
    EntryField field;
    std::uint32_t value;
    std::string refusal;
  } faults[] = {
      {"wrong checksum", EntryField::Checksum, 0x12345678, "the entry 'tex/brick.png' cannot be read: CRC error"},
      {"too long", EntryField::DeclaredSize, 3, "the entry 'tex/brick.png' holds more than the 3 bytes it declares"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    // The material is written before the texture, whose 14 bytes then fail the check, so each
    // fault strikes when part of the archive is already on disk.
    writeArchive(archive(), {{"m.zvm", "second material"}, {"tex/brick.png", "second texture"}});
    rewriteArchive("tex/brick.png", fault.field, fault.value);
    const PzvmUnpacking unpacked = unpackArchive();
    EXPECT_EQ(unpacked.refusal, fault.refusal);
    EXPECT_FALSE(unpacked.materialFile.Content());
    EXPECT_EQ(filesWritten(), first);
  }
  // "./m.zvm" resolves to the path of the first entry. The second neither replaces it nor is
  // dropped silently.
  EXPECT_EQ(unpack({{"m.zvm", "one"}, {"./m.zvm", "two"}}).refusal,
            "the entry './m.zvm' clashes with an earlier entry");
  EXPECT_EQ(filesWritten(), first);

  const PzvmUnpacking second = unpack({{"m.zvm", "second material"}});
  // Three refused unpackings came before, yet the number is 2: each took its own folder away, so
  // only folders that are kept count.
  EXPECT_EQ(toStdString(second.folder), destination() + "-2");
  EXPECT_EQ(toStdString(second.materialFile), destination() + "-2/m.zvm");
  EXPECT_EQ(readFile(destination() + "-2/m.zvm"), "second material");
  std::map<std::string, std::string> now = filesWritten();
  // The new folder and its file are entries of their own in the listing; without them it must
  // equal the first snapshot.
  now.erase("out/unpacked-2");
  now.erase("out/unpacked-2/m.zvm");
  EXPECT_EQ(now, first);
  EXPECT_EQ(toStdString(unpack({{"m.zvm", "third"}}).folder), destination() + "-3");
}

// A path or a name longer than the system takes is refused with that reason, not taken for a clash; a path too
// long is refused before a folder of it is made.
TEST_F(PzvmArchiveTest, AnEntryTheSystemCannotNameIsRefusedWithTheReason) {
  std::string deep;
  // 2100 times two characters make 4200 bytes, more than the 4096 Linux allows for a path, while
  // each single name stays short. The 300 characters below exceed the 255 allowed for one name, so
  // the three cases fail at the whole path, at making a folder and at writing a file.
  for (int i = 0; i < 2100; ++i) deep += "a/";
  const std::string longName(300, 'n');
  const struct {
    std::string entry;
    std::string refusal;
  } cases[] = {
      {deep + "m.zvm", "the entry '" + deep + "m.zvm' cannot be unpacked: its path in '" + destination() +
                           "' would be " + std::to_string(destination().size() + 1 + deep.size() + 5) +
                           " bytes long: File name too long"},
      {longName + "/m.zvm", "the entry '" + longName + "/m.zvm' cannot be unpacked: its folder '" + destination() +
                                "/" + longName + "' cannot be made: File name too long"},
      {longName + ".zvm", "the entry '" + longName + ".zvm' cannot be written to '" + destination() + "/" + longName +
                              ".zvm': File name too long"},
  };
  for (const auto& c : cases) {
    // Only the start of the name goes into the trace, as the longest one has over 4200 characters.
    SCOPED_TRACE(c.entry.substr(0, 20));
    EXPECT_EQ(unpack({{c.entry, "material"}}).refusal, c.refusal);
    EXPECT_THAT(namesWritten(), ElementsAre());
  }
}

TEST_F(PzvmArchiveTest, MaterialFileIsARegularFile) {
  // The folder "a.zvm" has the suffix and comes first by name, so only its type keeps it from
  // being chosen.
  const PzvmUnpacking unpacked = unpack({{"a.zvm/", ""}, {"a.zvm/inner.txt", "x"}, {"b.zvm", "real"}});
  EXPECT_EQ(toStdString(unpacked.materialFile), destination() + "/b.zvm");
}

// What is no archive is refused before anything is made: it never brings up the files of an earlier import.
TEST_F(PzvmArchiveTest, WhatIsNoZipArchiveIsRefused) {
  // The destination already holds a usable material file, so a refused archive that fell back on
  // the folder's contents would return it.
  unpack({{"left.zvm", "earlier"}});
  const std::map<std::string, std::string> earlier = filesWritten();
  const struct {
    const char* name;
    std::function<void()> make;
    std::string refusal;
  } cases[] = {
      {"text", [&] { plugintest::writeFile(archive(), "not a zip file"); },
       "it cannot be read as a ZIP archive: Not a zip archive"},
      {"empty", [&] { plugintest::writeFile(archive(), ""); }, "it cannot be read as a ZIP archive: Not a zip archive"},
      {"missing", [] {}, "it cannot be opened: No such file or directory"},
      {"folder", [&] { fs::create_directory(archive()); }, "it is not a regular file"},
      {"FIFO", [&] { testsupport::makeNonRegular(archive(), testsupport::NonRegular::Fifo); },
       "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The call above left an archive at this path. The "missing" case makes nothing and depends on
    // this removal, and the folder and FIFO cases need the name to be free.
    fs::remove(archive());
    c.make();
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the type has
    // to be found out without such a wait or the test would hang.
    const PzvmUnpacking unpacked = unpackArchive();
    EXPECT_EQ(unpacked.refusal, c.refusal);
    EXPECT_FALSE(unpacked.materialFile.Content());
    EXPECT_FALSE(unpacked.folder.Content());
    fs::remove(archive());
    EXPECT_EQ(filesWritten(), earlier);
  }
}

// An archive unpacked past a link another user planted in a shared sticky folder is refused as a write there is:
// nothing is made through the link, and the folder it leads to stays empty.
TEST(PzvmArchiveSharedFolder, ALinkOfAnotherUserOnTheWayIsNotFollowed) {
  std::string why;
  const std::string root = testsupport::rootSharedWithOtherUser(why);
  // Acting as another user needs rights that not every test run has; the helper then returns an
  // empty root and gives the reason.
  if (root.empty()) GTEST_SKIP() << why;
  HostHarness host;
  const TemporaryFolder work("pzvm-shared", root);
  const fs::path shared = work / "shared";
  const fs::path theirs = work / "theirs";
  // The other user has to be able to pass through this folder to reach "shared" and plant the link
  // there.
  ASSERT_EQ(::chmod(work.path().c_str(), 0755), 0);
  fs::create_directory(shared);
  // The mode is set after the folder is made, because creation applies the umask and does not set
  // the sticky bit. Anyone may then add entries, as in /tmp.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_directory(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), testsupport::otherUser, testsupport::otherUsersGroup), 0);
  // The link is made while acting as the other user, so that it belongs to that user; the refusal
  // depends on who owns it.
  ASSERT_TRUE(testsupport::asOtherUser([&] { fs::create_directory_symlink(theirs, shared / "out"); }));
  const std::string archive = work / "material.pzvm";
  writeArchive(archive, {{"m.zvm", "<scenedata/>"}});

  // The destination's parent "out" is the planted link, so making the folders on the way meets it
  // before any entry is written.
  const PzvmUnpacking unpacked = unpackPzvmArchive(Filename(toHostString(archive)),
                                                   Filename(toHostString((shared / "out" / "unpacked").string())));
  EXPECT_EQ(unpacked.refusal, "the folder '" + (shared / "out").string() +
                                  "' cannot be made: it is a symbolic link of another user in a shared sticky "
                                  "folder, which is not followed");
  EXPECT_TRUE(fs::is_empty(theirs));
}

}  // namespace
