// FileUtils against the real file system, inside a private temporary folder per test.
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FailingReads.h"
#include "tests/support/FailureText.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileHandle.h"
#include "utils/files/FileContents.h"

namespace {

// Base for the tests below. GoogleTest builds a fresh fixture object for each test, so what one
// test leaves on disk is not seen by the next, and names such as "f" or "plain" can be used again.
class FileUtilsFs : public ::testing::Test {
 protected:
  // Plain joining with no clean-up: a trailing slash, "..", a backslash or a doubled separator in
  // the argument reaches the function under test as written, and several tests depend on that.
  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }

  // Writes with std::ofstream rather than the library's own writers, so a test's setup does not
  // rest on the code it checks. The parent folder must exist already. The ASSERT leaves only this
  // helper, not the test that called it.
  void writeText(const std::string& relative, const std::string& text) const {
    std::ofstream file(path(relative), std::ios::binary);
    file << text;
    ASSERT_TRUE(file.good());
  }

  // Uses lstat, so a symbolic link to a directory gives false here. That tells a real folder from
  // a link left in its place.
  static bool isDirNoFollow(const std::string& p) {
    struct stat info;
    return lstat(p.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  // Must stay declared before dir_: members are initialised in declaration order, and dir_ is read
  // from this one.
  testsupport::TemporaryFolder folder_{"zv-file-utils"};
  const std::string dir_ = folder_.path();
};

// Takes a callable and gives the text of the FileUtilsExcep it throws, so a failure can be
// compared as a string. FileHandle and FileContents are checked with Zorvan::Exception in place of
// this type.
constexpr auto messageOf = testsupport::failureText<FileUtils::FileUtilsExcep>;

// The system gives directory entries in no set order, so listings are sorted before comparison. By
// byte value '.' comes before the letters, which is why the expected lists start with "." and
// "..".
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(FileUtilsFs, ExistenceAndDirectoryTests) {
  writeText("f", "x");
  EXPECT_TRUE(FileUtils::fileExists(path("f")));
  // Existence is not limited to files: a directory counts too.
  EXPECT_TRUE(FileUtils::fileExists(dir_));
  EXPECT_FALSE(FileUtils::fileExists(path("missing")));
  EXPECT_TRUE(FileUtils::isDirectory(dir_));
  EXPECT_FALSE(FileUtils::isDirectory(path("f")));
  EXPECT_FALSE(FileUtils::isDirectory(path("missing")));
}

TEST_F(FileUtilsFs, CreateDirMakesOneLevelAndRefusesAnExistingOne) {
  // A folder follows the umask as a new file does: whoever may read the scene may read its mesh folder.
  for (const mode_t umask : {mode_t(022), mode_t(077), mode_t(002)}) {
    // The umask belongs to the whole process, so the old value is put back straight after the one
    // call that needs the new one.
    const mode_t before = ::umask(umask);
    // to_string prints decimal, so the octal masks 022, 077 and 002 give the folders u18, u63 and
    // u2. They only need to differ, since createDir refuses a folder that exists.
    const std::string folder = path("u" + std::to_string(umask));
    FileUtils::createDir(folder);
    ::umask(before);
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Worked through, 022 gives 0755, 077 gives 0700 and 002 gives 0775. Masking with 07777 drops
    // the file type bits but keeps setuid, setgid and sticky, so a stray one of those would fail
    // the check.
    EXPECT_EQ(info.st_mode & 07777, 0777 & ~umask) << std::oct << umask;
  }
  FileUtils::createDir(path("d"));
  EXPECT_TRUE(FileUtils::isDirectory(path("d")));

  EXPECT_EQ(messageOf([&] { FileUtils::createDir(path("d")); }),
            "Failed to create directory '" + path("d") + "': File exists");
  // The parent x is missing and is not made on the way; createDirsForPath is the call that makes
  // several levels.
  EXPECT_EQ(messageOf([&] { FileUtils::createDir(path("x/y")); }),
            "Failed to create directory '" + path("x/y") + "': No such file or directory");

  FileUtils::createDirIfDoesNotExist(path("d"));  // exists: nothing to do
  FileUtils::createDirIfDoesNotExist(path("e"));
  EXPECT_TRUE(FileUtils::isDirectory(path("e")));
}

TEST_F(FileUtilsFs, GetFilesInDirListsBareNamesWithDotEntries) {
  // Even a folder with nothing in it lists "." and "..", so code that walks the result has to skip
  // them or it would go round in circles or climb out of the folder.
  FileUtils::createDir(path("empty"));
  EXPECT_EQ(sorted(FileUtils::getFilesInDir(path("empty"))), (std::vector<std::string>{".", ".."}));

  writeText("a.txt", "");
  FileUtils::createDir(path("sub"));
  EXPECT_EQ(sorted(FileUtils::getFilesInDir(dir_)), (std::vector<std::string>{".", "..", "a.txt", "empty", "sub"}));

  EXPECT_EQ(messageOf([&] { FileUtils::getFilesInDir(path("missing")); }),
            "Failed to open dir '" + path("missing") + "': No such file or directory");
  // An empty name is an error; it is not read as the working directory.
  EXPECT_EQ(messageOf([] { FileUtils::getFilesInDir(""); }), "Failed to open dir '': No such file or directory");
}

TEST_F(FileUtilsFs, CreateDirsForPathCreatesTheDirectoryPartOnly) {
  // What follows the last separator is taken as a file name and left alone, so this makes x and
  // x/y only.
  FileUtils::createDirsForPath(path("x/y/file"));
  EXPECT_TRUE(FileUtils::isDirectory(path("x")));
  EXPECT_TRUE(FileUtils::isDirectory(path("x/y")));
  EXPECT_FALSE(FileUtils::fileExists(path("x/y/file")));

  // Existing directories are passed over; only what is missing is made.
  FileUtils::createDirsForPath(path("x/y/z/"));
  // The trailing slash is what makes z part of the directory path. Without it z would be taken for
  // a file name and not created.
  EXPECT_TRUE(FileUtils::isDirectory(path("x/y/z")));

  // A relative path is taken from the working directory; a bare file name creates nothing.
  const std::string before = std::filesystem::current_path();
  // The working directory is shared by the whole process, so it is changed only around the two
  // relative calls and then set back.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  FileUtils::createDirsForPath("file");
  // The literal spells r\s/file. The backslash counts as a separator, so the result is r with s
  // inside it, not one folder with a backslash in its name.
  FileUtils::createDirsForPath("r\\s/file");
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_TRUE(FileUtils::isDirectory(path("r")));
  EXPECT_TRUE(FileUtils::isDirectory(path("r/s")));
  // The full listing also shows that the bare name "file" left nothing behind.
  EXPECT_EQ(sorted(FileUtils::getFilesInDir(dir_)), (std::vector<std::string>{".", "..", "r", "x"}));
}

// A folder that stands already, the user's own link to one included, is fine; what is no folder is not.
TEST_F(FileUtilsFs, MakeFolderLeavesAFolderThatStandsAndSaysWhyNot) {
  writeText("plain", "");
  FileUtils::createDir(path("real"));
  ASSERT_EQ(symlink(path("real").c_str(), path("link").c_str()), 0);
  // Both functions return the reason as text instead of throwing, and an empty string means the
  // folder stands. The two answers differ only for new/a/b/, where makeFolder lacks the parents
  // and makeFolders creates them.
  const struct {
    std::string folder;
    std::string single;  // makeFolder's answer
    std::string all;     // makeFolders' answer
  } cases[] = {
      {path("real"), "", ""},
      {path("link"), "", ""},
      {"/", "", ""},
      {path("real/.."), "", ""},
      {path("plain"), "something that is no folder is in its place", "something that is no folder is in its place"},
      {path("plain/a"), "Not a directory", "Not a directory"},
      {path("new/a/b/"), "No such file or directory", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The single-level call has to come first. If makeFolders ran before it, new/a/b would already
    // stand and makeFolder would answer with an empty string instead of the missing parent.
    EXPECT_EQ(FileUtils::makeFolder(c.folder), c.single);
    EXPECT_EQ(FileUtils::makeFolders(c.folder), c.all);
  }
  EXPECT_TRUE(FileUtils::isDirectory(path("new/a/b")));
}

TEST_F(FileUtilsFs, CreateDirsForPathSkipsADoubledSeparatorInsteadOfStartingAtTheRoot) {
  // The name is built from the temporary folder's own name, so that the later look in the root
  // directory is unlikely to meet an unrelated entry.
  const std::string unique = FileUtils::getFilename(dir_) + "-doubled";
  // There is a doubled separator before the unique name and another before inner. If the empty
  // part between two slashes were taken as the root, the folders would be made at /<unique> or
  // /inner, which the checks below rule out.
  FileUtils::createDirsForPath(dir_ + "//" + unique + "//inner/file");
  EXPECT_TRUE(FileUtils::isDirectory(path(unique + "/inner")));
  EXPECT_FALSE(FileUtils::fileExists("/" + unique));
  EXPECT_FALSE(FileUtils::fileExists("/inner"));
}

TEST_F(FileUtilsFs, CreateDirsForPathStopsAtTheFirstFailure) {
  writeText("plain", "");
  // The file plain exists, so it is passed over like an existing folder, and the failure comes one
  // level further down. That is why the message names plain/a.
  EXPECT_EQ(messageOf([&] { FileUtils::createDirsForPath(path("plain/a/file")); }),
            "Failed to create directory '" + path("plain/a") + "': Not a directory");
}

TEST_F(FileUtilsFs, DeleteDirectoryRecursiveDeletesALinkInsideTheTreeButNotItsTarget) {
  // Outside the tree: a directory and a file that the links point at.
  FileUtils::createDir(path("target"));
  writeText("target/keep.txt", "kept");
  writeText("target-file", "kept too");

  FileUtils::createDirsForPath(path("tree/a/b/file"));
  writeText("tree/top.txt", "1");
  // The explicit length is needed because the text begins with a zero byte; without it the string
  // would be empty.
  writeText("tree/a/b/deep.bin", std::string("\0\1", 2));
  // Three kinds of link go into the tree: to a directory, to a file and to nothing. Following the
  // first would empty target, which stands outside the tree.
  ASSERT_EQ(symlink(path("target").c_str(), path("tree/a/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(path("target-file").c_str(), path("tree/filelink").c_str()), 0);
  // A check that follows links reports this one as missing. It must still be unlinked, or tree/a/b
  // would not be empty and could not be removed.
  ASSERT_EQ(symlink(path("nowhere").c_str(), path("tree/a/b/dangling").c_str()), 0);

  FileUtils::deleteDirectoryRecursive(path("tree"));

  EXPECT_FALSE(FileUtils::fileExists(path("tree")));
  // Looks without following links, so target itself must still be a real directory.
  EXPECT_TRUE(isDirNoFollow(path("target")));
  EXPECT_TRUE(FileUtils::fileExists(path("target/keep.txt")));
  EXPECT_TRUE(FileUtils::fileExists(path("target-file")));
}

TEST_F(FileUtilsFs, DeleteDirectoryRecursiveLeavesNonDirectoriesAlone) {
  writeText("plain", "x");
  FileUtils::createDir(path("target"));
  writeText("target/keep.txt", "x");
  ASSERT_EQ(symlink(path("target").c_str(), path("link").c_str()), 0);

  // A missing path is passed over quietly: no exception is expected here, unlike deleteFile, which
  // throws for one.
  FileUtils::deleteDirectoryRecursive(path("missing"));
  FileUtils::deleteDirectoryRecursive(path("plain"));
  FileUtils::deleteDirectoryRecursive(path("link"));  // a top-level link is not followed

  EXPECT_TRUE(FileUtils::fileExists(path("plain")));
  EXPECT_TRUE(FileUtils::fileExists(path("link")));
  EXPECT_TRUE(FileUtils::fileExists(path("target/keep.txt")));
}

TEST_F(FileUtilsFs, DeleteAndMoveReportTheirFailures) {
  writeText("f", "x");
  FileUtils::createDir(path("d"));
  writeText("d/inner", "x");

  // The three messages in this test end with a full stop after the system's reason, while those of
  // createDir and getFilesInDir do not. The comparisons are exact, so the punctuation matters.
  EXPECT_EQ(messageOf([&] { FileUtils::deleteFile(path("missing")); }),
            "Failed to delete file '" + path("missing") + "': No such file or directory.");
  EXPECT_EQ(messageOf([&] { FileUtils::deleteEmptyDir(path("d")); }),
            "Failed to delete directory '" + path("d") + "': Directory not empty.");
  EXPECT_EQ(messageOf([&] { FileUtils::moveFile(path("missing"), path("g")); }),
            "Failed to move file '" + path("missing") + "' to '" + path("g") + "': No such file or directory.");

  FileUtils::moveFile(path("f"), path("g"));
  EXPECT_FALSE(FileUtils::fileExists(path("f")));
  EXPECT_TRUE(FileUtils::fileExists(path("g")));
  FileUtils::deleteFile(path("g"));
  // The inner file has to go first, since deleteEmptyDir has just been shown to refuse a folder
  // with something in it.
  FileUtils::deleteFile(path("d/inner"));
  FileUtils::deleteEmptyDir(path("d"));
  EXPECT_EQ(sorted(FileUtils::getFilesInDir(dir_)), (std::vector<std::string>{".", ".."}));
}

TEST_F(FileUtilsFs, WholeFileReadAndWriteKeepEveryByte) {
  // Six bytes: a, zero, b, carriage return, newline and 0xFF. The length is passed because a plain
  // literal would end at the zero. The rest would show up a newline translation or a stop at a
  // high byte.
  const std::string bytes("a\0b\r\n\xFF", 6);
  FileIO::writeEntireFile(path("s"), bytes);
  std::string text;
  FileIO::readEntireFile(path("s"), text);
  EXPECT_EQ(text, bytes);

  const std::vector<unsigned char> vec = {0, 1, 2, 255, '\n'};
  FileIO::writeEntireFile(path("v"), vec);
  // Starts with unrelated content so that the comparison also shows that reading replaces what the
  // vector held instead of adding to it.
  std::vector<unsigned char> back = {9, 9};
  FileIO::readEntireFile(path("v"), back);
  EXPECT_EQ(back, vec);

  // A shorter write truncates; no bytes at all only truncates.
  FileIO::writeEntireFile(path("s"), vec.data(), 2);
  FileIO::readEntireFile(path("s"), text);
  EXPECT_EQ(text, std::string("\0\1", 2));
  // A null pointer is accepted together with length zero, and the file ends up empty.
  FileIO::writeEntireFile(path("s"), nullptr, 0);
  // Filled again beforehand, so that an empty file has to clear the string and not merely leave it
  // alone.
  text = "old";
  FileIO::readEntireFile(path("s"), text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(FileIO::getFileSize(path("v")), 5);
  EXPECT_EQ(FileIO::getFileSize(path("s")), 0);

  FileIO::copyFile(path("v"), path("copy"));
  FileIO::readEntireFile(path("copy"), back);
  EXPECT_EQ(back, vec);
}

TEST_F(FileUtilsFs, TextModeReadEndsEveryLineWithANewline) {
  FileIO::writeEntireFileTextMode(path("t"), "a\nb");
  std::string text = "old";
  FileIO::readEntireFileTextMode(path("t"), text);
  // The file held three characters, with no newline after b, and the read gives four. A text-mode
  // round trip therefore need not return the same bytes.
  EXPECT_EQ(text, "a\nb\n");

  FileIO::writeEntireFileTextMode(path("t"), "");
  FileIO::readEntireFileTextMode(path("t"), text);
  // An empty file has no lines, so no newline is added.
  EXPECT_EQ(text, "");
}

// A text read that fails, or meets a file that shrinks while it is read, says so instead of giving a shorter text.
TEST_F(FileUtilsFs, TextModeReadOfAFailingOrShrinkingFileSaysWhy) {
  // Each case pairs a change made to the file with the reason the reader must then give.
  const struct {
    const char* change;
    std::function<void(const std::string& path)> act;
    std::string reason;
  } cases[] = {
      {"a failing disk", [](const std::string& p) { testsupport::makeReadsFail(p); }, "Input/output error"},
      {"truncated", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 2), 0); },
       "it changed while it was read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Written afresh for each case, because the case before may have damaged or shortened it.
    // Cutting these six bytes to two leaves "a\n", a valid shorter text that could pass for the
    // whole file.
    writeText("t", "a\nb\nc\n");
    const std::string read = path("t");
    // The change is made once the file is open, so opening succeeds and the failure falls in the
    // reading. Comparing the path keeps other files opened meanwhile out of it. The object has to
    // stay in scope until the read is done.
    const testsupport::ScopedFileStep change([&](FileSteps::Step step, const std::string& opened) {
      if (step == FileSteps::Step::AfterOpeningForReading && opened == read) c.act(read);
    });
    std::string text;
    EXPECT_EQ(messageOf([&] { FileIO::readEntireFileTextMode(read, text); }),
              "could not read '" + read + "': File read failed: " + c.reason + ".");
  }
}

// Callers that name the whole-file functions under FileUtils, as they were first declared, still compile and reach
// the same reads and writes.
TEST_F(FileUtilsFs, WholeFileFunctionsAnswerToTheirFileUtilsNames) {
  const std::vector<unsigned char> bytes = {'<', 0, 255, '\n'};
  FileUtils::writeEntireFile(path("v"), bytes);
  // The pointer form writes just the given count, here '<' and a zero byte, although the vector
  // holds four.
  FileUtils::writeEntireFile(path("p"), bytes.data(), 2);
  FileUtils::writeEntireFile(path("s"), std::string("xyz"));
  FileUtils::writeEntireFileTextMode(path("t"), "a\nb");
  FileUtils::copyFile(path("v"), path("copy"));

  std::vector<unsigned char> back;
  FileUtils::readEntireFile(path("copy"), back);
  EXPECT_EQ(back, bytes);
  std::string text;
  FileUtils::readEntireFile(path("p"), text);
  EXPECT_EQ(text, std::string("<\0", 2));
  FileUtils::readEntireFileTextMode(path("t"), text);
  EXPECT_EQ(text, "a\nb\n");
  EXPECT_EQ(FileUtils::getFileSize(path("s")), 3);
  std::FILE* const file = FileUtils::openFile(path("s"), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), 'x');
  std::fclose(file);

  // The size query names the reason but not the path, so a caller that wants the file in its
  // message has to add it.
  EXPECT_EQ(messageOf([&] { FileUtils::getFileSize(path("missing")); }),
            "File open failed: No such file or directory.");
}

TEST_F(FileUtilsFs, MissingFilesGiveTheirExactMessages) {
  const std::string missing = path("missing.txt");
  std::string text;
  std::vector<unsigned char> bytes;
  EXPECT_EQ(messageOf([&] { FileIO::readEntireFile(missing, text); }),
            "Could not open '" + missing + "' for reading: File open failed: No such file or directory.");
  EXPECT_EQ(messageOf([&] { FileIO::readEntireFile(missing, bytes); }),
            "Could not open '" + missing + "' for reading: File open failed: No such file or directory.");
  // The text-mode reader words this differently from the binary ones: a small first letter and no
  // system reason.
  EXPECT_EQ(messageOf([&] { FileIO::readEntireFileTextMode(missing, text); }),
            "could not open '" + missing + "' for reading.");
  EXPECT_EQ(messageOf([&] { FileIO::getFileSize(missing); }), "File open failed: No such file or directory.");
  EXPECT_EQ(messageOf([&] { FileIO::copyFile(missing, path("dest")); }),
            "Could not open '" + missing + "' for reading: File open failed: No such file or directory.");
  // The source is opened before the destination is created, so a failed copy leaves no empty file
  // behind.
  EXPECT_FALSE(FileUtils::fileExists(path("dest")));
  EXPECT_EQ(messageOf([&] { FileUtils::getCanonicalPath(missing); }),
            "Failed to resolve path '" + missing + "': No such file or directory.");
  // Unlike the other calls here, openFile reports failure by a null pointer and not by an
  // exception, so its callers must check.
  EXPECT_EQ(FileIO::openFile(missing, "rb"), nullptr);

  // A directory is not a file to read.
  EXPECT_EQ(messageOf([&] { FileIO::readEntireFile(dir_, text); }),
            "Could not open '" + dir_ + "' for reading: File open failed: it is a folder, not a regular file.");
}

TEST_F(FileUtilsFs, OnlyARegularFileHasASize) {
  // What is no regular file says what it is, looked at without being opened (a socket too, which cannot be opened
  // at all); nothing waits for a writer.
  struct Case {
    testsupport::NonRegular kind;
    std::string reason;
  };
  for (const Case& c : {Case{testsupport::NonRegular::Folder, "it is a folder, not a regular file"},
                        Case{testsupport::NonRegular::Fifo, "it is a FIFO, not a regular file"},
                        Case{testsupport::NonRegular::LinkToFifo, "it is a FIFO, not a regular file"},
                        Case{testsupport::NonRegular::Socket, "it is a socket, not a regular file"}}) {
    // The number of the kind goes into the name, so each case gets a path of its own and does not
    // collide with the object made before it.
    const std::string target = path("target" + std::to_string(int(c.kind)));
    testsupport::makeNonRegular(target, c.kind);
    EXPECT_EQ(messageOf([&] { FileIO::getFileSize(target); }), "File open failed: " + c.reason + ".") << int(c.kind);
  }
}

TEST_F(FileUtilsFs, WritersThatCannotOpenOrFinishThrow) {
  const std::string unopenable = path("no/such/dir/f");
  const std::vector<unsigned char> bytes = {1, 2, 3};
  // One text serves four writers and copyFile, because they report a failed open alike. The parent
  // folders are missing, and writers do not create them.
  const std::string expected = "Could not open '" + unopenable + "' for writing: No such file or directory.";
  EXPECT_EQ(messageOf([&] { FileIO::writeEntireFile(unopenable, "abc"); }), expected);
  EXPECT_EQ(messageOf([&] { FileIO::writeEntireFile(unopenable, bytes); }), expected);
  EXPECT_EQ(messageOf([&] { FileIO::writeEntireFile(unopenable, bytes.data(), bytes.size()); }), expected);
  EXPECT_EQ(messageOf([&] { FileIO::writeEntireFileTextMode(unopenable, "abc"); }), expected);
  EXPECT_EQ(messageOf([&] { FileIO::writeEntireFile(dir_, "abc"); }),
            "Could not open '" + dir_ + "' for writing: it is a folder, not a regular file.");

  writeText("src", "abc");
  // The source is readable here, so the failure comes from the writing side and names the
  // destination.
  EXPECT_EQ(messageOf([&] { FileIO::copyFile(path("src"), unopenable); }), expected);
}

// A whole-file write that cannot complete fails with the system's reason and leaves the old file as it was.
TEST_F(FileUtilsFs, AWriteThatCannotCompleteIsNotReportedAsSuccess) {
  writeText("f", "old");
  // 1 << 16 is 65536 bytes, far above the limit of 1000 set below, so the write is bound to be cut
  // short.
  const std::string big(1 << 16, 'x');
  {
    const testsupport::ScopedFileSizeLimit full(1000);
    EXPECT_EQ(messageOf([&] { FileIO::writeEntireFile(path("f"), big); }),
              "Write to '" + path("f") + "' failed: File too large.");
    EXPECT_EQ(messageOf([&] { FileIO::writeEntireFileTextMode(path("f"), big); }),
              "Write to '" + path("f") + "' failed: File too large.");
  }
  std::string text;
  FileIO::readEntireFile(path("f"), text);
  // The old text has to survive both failed writes, so the writers must not truncate or overwrite
  // the file before the new content is complete.
  EXPECT_EQ(text, "old");
}

// What is no regular file is not written into, and a FIFO does not hold the writer.
TEST_F(FileUtilsFs, WholeFileWritersLeaveWhatIsNoRegularFileAlone) {
  const std::string fifo = path("fifo");
  testsupport::makeNonRegular(fifo, testsupport::NonRegular::Fifo);
  struct Case {
    std::string target;
    std::string kind;
  };
  // /dev/full can be opened, but writes to it fail for lack of space. Getting the message about
  // its kind instead shows that it was refused before anything was written.
  for (const Case& c : {Case{fifo, "a FIFO"}, Case{"/dev/full", "a character device"}}) {
    EXPECT_EQ(messageOf([&] { FileIO::writeEntireFile(c.target, "abc"); }),
              "Could not open '" + c.target + "' for writing: it is " + c.kind + ", not a regular file.");
  }
  // The FIFO must still be there, not replaced by a regular file with the new content.
  EXPECT_EQ(testsupport::kindAt(fifo), "FIFO");
}

TEST_F(FileUtilsFs, FindPathIgnoringCaseMatchesOnlyTheLastComponent) {
  FileUtils::createDir(path("Sub"));
  writeText("Sub/ReadMe.TXT", "x");
  // The expected value is resolved as well, because the temporary folder may itself be reached
  // through a link, and then path() would not equal the resolved result.
  const std::string canonical = FileUtils::getCanonicalPath(path("Sub/ReadMe.TXT"));
  ASSERT_EQ(canonical.front(), '/');

  EXPECT_EQ(FileUtils::findPathIgnoringCase(path("Sub/ReadMe.TXT")), canonical);  // exists as written
  EXPECT_EQ(FileUtils::findPathIgnoringCase(path("Sub/readme.txt")), canonical);
  // Both differences at once: a backslash as separator and another letter case in the name.
  EXPECT_EQ(FileUtils::findPathIgnoringCase(path("Sub\\README.txt")), canonical);

  // The folder was listed but held no match, which has its own message. The two cases after it
  // fail earlier, when the folder cannot be opened, and carry the message of getFilesInDir.
  EXPECT_EQ(messageOf([&] { FileUtils::findPathIgnoringCase(path("Sub/other.txt")); }),
            "Could not find file '" + path("Sub/other.txt") + "'");
  // The directory part is not matched without regard to case.
  EXPECT_EQ(messageOf([&] { FileUtils::findPathIgnoringCase(path("sub/readme.txt")); }),
            "Failed to open dir '" + path("sub") + "': No such file or directory");
  // A bare name has no directory part to list.
  EXPECT_EQ(messageOf([] { FileUtils::findPathIgnoringCase("zv-no-such-file-anywhere.txt"); }),
            "Failed to open dir '': No such file or directory");
}

TEST_F(FileUtilsFs, GetCanonicalPathResolvesDotsAndLinks) {
  FileUtils::createDirsForPath(path("a/b/file"));
  ASSERT_EQ(symlink(path("a/b").c_str(), path("link").c_str()), 0);
  const std::string canonical = FileUtils::getCanonicalPath(path("a/b"));
  // Resolves step by step: "." stays in a, b is entered, ".." returns to a, and b is entered
  // again.
  EXPECT_EQ(FileUtils::getCanonicalPath(path("a/./b/../b")), canonical);
  EXPECT_EQ(FileUtils::getCanonicalPath(path("link")), canonical);
}

TEST_F(FileUtilsFs, OpenFileGivesAStreamTheCallerCloses) {
  writeText("f", "hello");
  FILE* const file = FileIO::openFile(path("f"), "rb");
  ASSERT_NE(file, nullptr);
  // Zero-filled and longer than the five bytes read, so the text is terminated for the string
  // comparison. The read asks for eight and gets five, the whole file.
  char buffer[8] = {};
  EXPECT_EQ(fread(buffer, 1, sizeof(buffer), file), 5u);
  EXPECT_STREQ(buffer, "hello");
  fclose(file);
}

// The text-mode reader and a file handle opened to read look first too: a folder is refused (a stream would read
// nothing from it and report no failure), and a FIFO is never opened, also when a writer waits on it (so that a
// reader that opened it would not hang the test but read an end at once).
TEST_F(FileUtilsFs, TextAndHandleReadersRefuseWhatIsNoRegularFile) {
  const std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The '@' in each message stands for the path, since every reader is run on both the folder and
  // the FIFO.
  const struct {
    const char* reader;
    std::function<std::string(const std::string&)> read;
    std::string message;
  } readers[] = {{"readEntireFileTextMode",
                  [](const std::string& target) {
                    std::string text;
                    return messageOf([&] { FileIO::readEntireFileTextMode(target, text); });
                  },
                  "could not open '@' for reading."},
                 {"FileHandle",
                  [](const std::string& target) {
                    return testsupport::failureText<Zorvan::Exception>([&] { FileHandle handle(target, "rb"); });
                  },
                  "Failed to open file '@'."}};
  // Takes the message by value, so the table entry keeps its '@' for the second target.
  const auto at = [](std::string message, const std::string& target) {
    return message.replace(message.find('@'), 1, target);
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    EXPECT_EQ(r.read(dir_), at(r.message, dir_));

    // Non-blocking, so that reading the watch with no event waiting fails at once instead of
    // hanging the test.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    // Opening a FIFO for writing blocks until some reader opens it, so this thread waits there
    // while the reader under test runs.
    std::thread writer([&fifo] {
      const int end = ::open(fifo.c_str(), O_WRONLY);
      if (end >= 0) ::close(end);
    });
    EXPECT_EQ(r.read(fifo), at(r.message, fifo));
    char event[sizeof(inotify_event) + 256];
    // A negative result means no event was queued. This must be read before the test opens the
    // FIFO itself, as that open would be reported too.
    EXPECT_LT(::read(watch, event, sizeof event), 0) << "the FIFO was opened";
    // A reader of our own lets the writer go.
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The release descriptor stays open until the thread has finished. If it were closed earlier,
    // a writer that had not yet reached its open would find no reader and block for good.
    writer.join();
    if (release >= 0) ::close(release);
    ::close(watch);
  }
}

// Readers look at what stands at the path before they open it, and never open what is no regular file: opening a
// device can have effects of its own. A FIFO shows it, for the system reports every open of it to a watch.
TEST_F(FileUtilsFs, ReadersNeverOpenWhatIsNoRegularFile) {
  const std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // One watch serves all three readers, because each is expected to leave its queue empty.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
  const struct {
    const char* reader;
    std::function<std::string()> read;
  } readers[] = {
      {"openRegularFileForReading",
       [&] {
         std::string whyNot;
         // This one answers with a null pointer and puts the reason in whyNot, while the other two
         // throw. The table turns all three into text so that one loop can check them.
         EXPECT_EQ(FileIO::openRegularFileForReading(fifo, whyNot), nullptr);
         return whyNot;
       }},
      {"FileContents", [&] { return testsupport::failureText<Zorvan::Exception>([&] { FileContents file(fifo); }); }},
      {"readEntireFile", [&] {
         std::string bytes;
         return messageOf([&] { FileIO::readEntireFile(fifo, bytes); });
       }}};
  for (const auto& r : readers) {
    // Only the shared reason is looked for, since the readers may put different words around it.
    EXPECT_NE(r.read().find("it is a FIFO, not a regular file"), std::string::npos) << r.reader;
    char event[sizeof(inotify_event) + 256];
    EXPECT_LT(::read(watch, event, sizeof event), 0) << r.reader << " opened the FIFO";
  }
  // The watch sees an open.
  const int opened = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // With O_NONBLOCK, opening a FIFO for reading succeeds at once even with no writer.
  ASSERT_GE(opened, 0);
  ::close(opened);
  char event[sizeof(inotify_event) + 256];
  // A positive count means an event arrived. It gives the empty reads above their meaning: the
  // watch was working, and there had been no open to report.
  EXPECT_GT(::read(watch, event, sizeof event), 0);
  ::close(watch);
}

}  // namespace
