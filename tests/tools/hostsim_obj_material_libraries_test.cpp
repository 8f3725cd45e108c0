// The material libraries an OBJ file names on its mtllib lines and that are not beside it: each one named with the
// path it was looked for at and the reason; those that are there, and lines that only look alike, say nothing.
#include "tools/hostsim/ObjMaterialLibraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TemporaryFolder.h"

namespace {

TEST(ObjMaterialLibrariesTest, NamesEachLibraryThatIsNotThere) {
  testsupport::TemporaryFolder folder{"zv_obj_libraries"};
  folder.write("here.mtl", "newmtl red\n");
  folder.write("with space.mtl", "newmtl red\n");
  std::filesystem::create_directory(folder / "folder.mtl");
  const std::string missing =
      "' names the material library 'gone.mtl', which is missing ('" + (folder / "gone.mtl") + "': no such file)";
  const struct {
    const char* what;
    std::string text;
    // Each sentence after the model's path.
    std::vector<std::string> said;
  } cases[] = {
      {"a library that is there", "mtllib here.mtl\nv 0 0 0\n", {}},
      {"a missing library", "mtllib gone.mtl\n", {missing}},
      {"blanks around it, CR and LF ending the line", "  \tmtllib gone.mtl \t\r\nv 0 0 0\r\n", {missing}},
      {"the last line without its end", "v 0 0 0\nmtllib gone.mtl", {missing}},
      {"lines ended by CR alone", "v 0 0 0\rmtllib gone.mtl\rv 1 0 0\r", {missing}},
      {"two names on one line, one of them there", "mtllib here.mtl gone.mtl\n", {missing}},
      {"a name with a space, as one file", "mtllib with space.mtl\n", {}},
      {"a folder in its place",
       "mtllib folder.mtl\n",
       {"' names the material library 'folder.mtl', which is missing ('" + (folder / "folder.mtl") +
        "': it is a folder)"}},
      {"a control byte in the name, as it reaches a terminal",
       "mtllib \x1b[2Jx.mtl\n",
       {"' names the material library '\\x1b[2Jx.mtl', which is missing ('" + (folder / "\\x1b[2Jx.mtl") +
        "': no such file)"}},
      {"no name after the keyword", "mtllib\nmtllib   \n", {}},
      {"keywords that only start alike, and comments", "mtllibs gone.mtl\n# mtllib gone.mtl\nusemtl gone\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string model = folder.write("model.obj", c.text);
    std::vector<std::string> expected;
    for (const std::string& sentence : c.said) expected.push_back("'" + model + sentence);
    EXPECT_EQ(missingMaterialLibraries(model), expected);
  }
}

// A file that names libraries many times over says each missing one once, and after ten it counts the rest in
// one sentence: 100,000 mtllib lines give no more than eleven.
TEST(ObjMaterialLibrariesTest, SaysEachMissingLibraryOnceAndCountsThoseBeyondTen) {
  testsupport::TemporaryFolder folder{"zv_obj_libraries_many"};
  std::string text;
  for (int line = 0; line < 100000; ++line) text += "mtllib lost" + std::to_string(line % 25) + ".mtl\n";
  const std::string model = folder.write("model.obj", text);
  const std::vector<std::string> said = missingMaterialLibraries(model);
  ASSERT_EQ(said.size(), 11u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(said[size_t(i)], "'" + model + "' names the material library 'lost" + std::to_string(i) +
                                   ".mtl', which is missing ('" + (folder / ("lost" + std::to_string(i) + ".mtl")) +
                                   "': no such file)");
  EXPECT_EQ(said.back(), "'" + model + "' names 15 more material libraries that are missing");

  const std::string once = folder.write("once.obj", "mtllib a.mtl\nmtllib a.mtl b.mtl\nmtllib a.mtl\n");
  EXPECT_EQ(missingMaterialLibraries(once).size(), 2u);
}

// An mtllib line longer than any path is read to its end: every name on it is looked at, none is cut where the
// line's start was kept, and the count says how many are missing.
TEST(ObjMaterialLibrariesTest, ReadsEveryNameOnALineLongerThanAPath) {
  testsupport::TemporaryFolder folder{"zv_obj_libraries_long"};
  folder.write("here.mtl", "newmtl red\n");
  std::string hundredThousand = "mtllib";
  for (int i = 0; i < 100000; ++i) hundredThousand += " lost" + std::to_string(i) + ".mtl";
  std::string thereThenGone = "mtllib";
  for (int i = 0; i < 1000; ++i) thereThenGone += " here.mtl";
  const struct {
    const char* what;
    std::string text;
    size_t sentences;
    std::string last;
  } cases[] = {
      {"100,000 missing names on one line", hundredThousand + "\n", 11,
       "' names 99990 more material libraries that are missing"},
      {"a name beyond the line's first 4096 bytes", thereThenGone + " gone.mtl\r\nv 0 0 0\n", 1,
       "' names the material library 'gone.mtl', which is missing ('" + (folder / "gone.mtl") + "': no such file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string model = folder.write("model.obj", c.text);
    const std::vector<std::string> said = missingMaterialLibraries(model);
    ASSERT_EQ(said.size(), c.sentences);
    EXPECT_EQ(said.back(), "'" + model + c.last);
  }
}

}  // namespace
