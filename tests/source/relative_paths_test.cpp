/*
 * Checks the two path helpers with tables of cases. Both tables share one struct, whose path field
 * is a relative path to resolve in one suite and a target to make relative in the other. A plain
 * test adds the length limits, which need strings built at run time.
 */
#include "source/RelativePaths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  const char* base;
  const char* path;
  const char* expected;
};

class ResolveRelativePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(ResolveRelativePathTest, ResolvesAgainstTheBase) {
  const PathCase& c = GetParam();
  EXPECT_EQ(resolveRelativePath(c.base, c.path), c.expected);
}

// Backslashes in the path count as separators and come out as forward slashes. An empty path
// yields the base with a slash added.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveRelativePathTest,
                         testing::Values(PathCase{"/a/b/c", "../x/y.png", "/a/b/x/y.png"},
                                         PathCase{"/a/b/c", "tex\\y.png", "/a/b/c/tex/y.png"},
                                         PathCase{"/a/b/c", "..\\..\\y.png", "/a/y.png"},
                                         PathCase{"/a/b/c", "", "/a/b/c/"},
                                         // More steps up than the base has: nothing of it is kept.
                                         PathCase{"/a", "../../y.png", "/y.png"}, PathCase{"a", "../y.png", "/y.png"}));

class MakeRelativePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(MakeRelativePathTest, MakesTheTargetRelative) {
  const PathCase& c = GetParam();
  EXPECT_EQ(makeRelativePath(c.base, c.path), c.expected);
}

// Shared folders count only as whole names: /a/b and /a/bc have just /a in common, hence one step
// up to ../bc/x. A slash at the end of the base adds no step, and a target on another drive comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, MakeRelativePathTest,
                         testing::Values(PathCase{"/Users/me/scenes", "/Users/me/tex/a.ies", "../tex/a.ies"},
                                         PathCase{"/Users/me/scenes/", "/Users/me/scenes/ies/a.ies", "ies/a.ies"},
                                         PathCase{"/Users/me/scenes", "/Users/me/scenes/ies/a.ies", "ies/a.ies"},
                                         // Every character counts: the second and third are not taken as equal.
                                         PathCase{"/mnt/x", "/opt/x/a.ies", "../../opt/x/a.ies"},
                                         PathCase{"/a/b/c", "/a/bx", "../../bx"},
                                         PathCase{"/a/bc/d", "/a/b/x", "../../b/x"},
                                         PathCase{"/a/b", "/a/bc/x", "../bc/x"},
                                         PathCase{"/base/deep/er/", "/base/other.ies", "../../other.ies"},
                                         PathCase{"C:/scenes", "D:/tex/a.ies", "D:/tex/a.ies"},
                                         PathCase{"/ab", "/abcdef", ""}, PathCase{"/abcdef", "/ab", ""}));

// Runs under the plain suite name, while the parameterised cases run as
// Cases/MakeRelativePathTest, so the two do not clash.
TEST(MakeRelativePathTest, RefusesOverlongPathsAndResults) {
  // 2049 characters with the slash, too long whatever the target is.
  std::string longBase = "/" + std::string(2048, 'a');
  EXPECT_EQ(makeRelativePath(longBase, "/b/c/d"), "");
  std::string target = "/y" + std::string(2040, 'b');
  // Two steps up and all of the target but its leading slash: 2047 characters.
  EXPECT_EQ(makeRelativePath("/x/" + std::string(1000, 'q'), target), "../../" + target.substr(1));
  // The base has only 703 characters and the target was accepted above, so here the result is what
  // is too long: three steps up would already make 2050 characters.
  EXPECT_EQ(makeRelativePath("/x" + std::string(700, '/') + "z", target), "");
}

}  // namespace
