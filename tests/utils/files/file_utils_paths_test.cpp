// Path rules of FileUtils: pure string functions, one table per rule.
#include "utils/files/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Serves the rules that turn one string into another; a rule that yields a list, a flag or a count
// declares its own Case inside its test.
struct StringCase {
  std::string input;
  std::string expected;
};

struct JoinCase {
  std::string dir;
  std::string path;
  std::string expected;
};

TEST(FileUtilsPaths, JoinLeavesAbsolutePathsAndEmptyDirectoriesAlone) {
  // An absolute path wins over the directory, even "C:x", which has a drive but no slash.
  // Otherwise one "/" goes between the two with no tidying: "d/" and "x" give "d//x", and an empty
  // path still leaves "d/". An empty directory adds no separator, so a relative path does not turn
  // into one from the root.
  const JoinCase cases[] = {
      {"", "x", "x"},
      {"d", "/x", "/x"},
      {"d", "\\x", "\\x"},
      {"d", "C:x", "C:x"},
      {"d/", "x", "d//x"},
      {"d", "x", "d/x"},
      {"a/b", "c/d.txt", "a/b/c/d.txt"},
      {"d", "", "d/"},
      {"", "", ""},
      {"/scenes", "meshes/m.zvmesh", "/scenes/meshes/m.zvmesh"},
  };
  for (const JoinCase& c : cases)
    EXPECT_EQ(FileUtils::join(c.dir, c.path), c.expected) << "join('" << c.dir << "', '" << c.path << "')";
}

TEST(FileUtilsPaths, GetDirectoryIsTheTextBeforeTheLastSeparator) {
  // Both slash forms separate, and backslashes in the result come back as "/": "a\\b\\c" gives
  // "a/b". The root is not kept: "/file" gives "", the same as a bare "file".
  const StringCase cases[] = {
      {"file", ""},     {"/file", ""},         {"a\\b\\c", "a/b"}, {"a/b/", "a/b"},
      {"a/b/c", "a/b"}, {"a\\b/c.txt", "a/b"}, {"", ""},           {"/a/b.zvs", "/a"},
  };
  for (const StringCase& c : cases)
    EXPECT_EQ(FileUtils::getDirectory(c.input), c.expected) << "getDirectory('" << c.input << "')";
}

TEST(FileUtilsPaths, GetFilenameIsTheTextAfterTheLastSeparator) {
  const StringCase cases[] = {
      {"a/b/", ""}, {"a\\b.txt", "b.txt"}, {"name", "name"}, {"a/b\\c", "c"}, {"/x/y.z", "y.z"}, {"", ""},
  };
  for (const StringCase& c : cases)
    EXPECT_EQ(FileUtils::getFilename(c.input), c.expected) << "getFilename('" << c.input << "')";
}

TEST(FileUtilsPaths, SplitDirectoriesKeepsEveryComponentFollowedByASeparator) {
  struct Case {
    std::string path;
    std::vector<std::string> expected;
  };
  // A piece counts only if a separator follows it, so "name" gives nothing and "a/b/c.txt" loses
  // its last piece. Leading or doubled separators give empty components: "a//b/" gives "a", "",
  // "b".
  const Case cases[] = {
      {"a/b/c.txt", {"a", "b"}}, {"/a/b", {"", "a"}},    {"name", {}},
      {"a//b/", {"a", "", "b"}}, {"a\\b/c", {"a", "b"}}, {"", {}},
  };
  for (const Case& c : cases) {
    // Starts non-empty to show that the call replaces the content of out instead of appending,
    // even for "name" and "", which yield no components.
    std::vector<std::string> out = {"left over"};
    FileUtils::splitDirectories(c.path, out);
    EXPECT_EQ(out, c.expected) << "splitDirectories('" << c.path << "')";
  }
}

TEST(FileUtilsPaths, IsPathSafeRejectsEmptyAbsoluteAndParentComponents) {
  struct Case {
    std::string path;
    bool safe;
  };
  // ".." is refused only as a whole component, so "a..b/c" and "..." pass. "a/../b" is refused
  // although it never climbs above its start.
  const Case cases[] = {
      {"", false},      {"/a", false},     {"\\a", false},      {"C:a", false},  {"..", false},
      {"a/..", false},  {"a/../b", false}, {"a\\..\\b", false}, {"../a", false}, {"a/b", true},
      {"a..b/c", true}, {"a", true},       {"...", true},       {"a/.", true},
  };
  for (const Case& c : cases) EXPECT_EQ(FileUtils::isPathSafe(c.path), c.safe) << "isPathSafe('" << c.path << "')";
}

TEST(FileUtilsPaths, IsPathAbsoluteKnowsDriveSlashAndBackslashForms) {
  struct Case {
    std::string path;
    bool absolute;
  };
  // The colon marks a drive only as the second character: "C:x" is absolute, while ":" and "ab:c"
  // are not.
  const Case cases[] = {
      {"/a", true}, {"\\a", true}, {"C:x", true}, {"c:\\x", true}, {"/", true},
      {"", false},  {"a", false},  {":", false},  {"a/b:", false}, {"ab:c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileUtils::isPathAbsolute(c.path), c.absolute) << "isPathAbsolute('" << c.path << "')";
}

TEST(FileUtilsPaths, CountPathComponentsCountsBothSeparators) {
  struct Case {
    std::string path;
    int count;
  };
  // The result is the number of separators plus one, empty pieces included: "/a/" has two
  // separators and gives 3, and "" gives 1.
  const Case cases[] = {{"", 1}, {"a", 1}, {"a/b\\c", 3}, {"/a/", 3}, {"//", 3}};
  for (const Case& c : cases)
    EXPECT_EQ(FileUtils::countPathComponents(c.path), c.count) << "countPathComponents('" << c.path << "')";
}

TEST(FileUtilsPaths, SlashConversionsAndFStreamPath) {
  EXPECT_EQ(FileUtils::toPlatformSlashes("a\\b\\c/d"), "a/b/c/d");
  EXPECT_EQ(FileUtils::toPlatformSlashes(""), "");
  EXPECT_EQ(FileUtils::toFStreamPath("a\\b c/\xC3\xA4"), "a\\b c/\xC3\xA4");
  EXPECT_STREQ(gPlatformDirSeparator, "/");
}

TEST(FileUtilsPaths, MakeOSFriendlyFilenameEncodesOtherBytesAsSignedDecimal) {
  // An encoded byte becomes "_" and its value as a signed char: 0xC3 is 195, and 195 - 256 gives
  // "_-61". The explicit length 3 keeps the null byte, at which a plain literal would end.
  const StringCase cases[] = {
      {"a b(1)-x.y_z", "a b(1)-x.y_z"}, {"a/b", "a_47b"},
      {"\xC3\xA4", "_-61_-92"},         {"", ""},
      {"a:b\\c", "a_58b_92c"},          {std::string("\x7F\xFF", 2), "_127_-1"},
      {std::string("a\0b", 3), "a_0b"},
  };
  for (const StringCase& c : cases) EXPECT_EQ(FileUtils::makeOSFriendlyFilename(c.input), c.expected);
}

TEST(FileUtilsPaths, PadToTwoDigitsPadsOnlyASingleCharacter) {
  const StringCase cases[] = {{"5", "05"}, {"12", "12"}, {"", ""}, {"123", "123"}};
  for (const StringCase& c : cases)
    EXPECT_EQ(FileUtils::padToTwoDigits(c.input), c.expected) << "padToTwoDigits('" << c.input << "')";
}

TEST(FileUtilsPaths, DayAndMonthNames) {
  const std::vector<std::string> days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(FileUtils::dayOfWeekName(i), days[i]);
  // Days count from 0 and months from 1; a number outside the range gives an empty name, not an
  // error.
  EXPECT_EQ(FileUtils::dayOfWeekName(7), "");
  EXPECT_EQ(FileUtils::dayOfWeekName(-1), "");

  const std::vector<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(FileUtils::monthName(i), months[i - 1]);
  EXPECT_EQ(FileUtils::monthName(0), "");
  EXPECT_EQ(FileUtils::monthName(13), "");
}

}  // namespace
