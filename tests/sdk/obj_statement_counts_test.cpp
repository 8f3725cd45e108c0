// The OBJ decoder's sizing look: what the line starts announce, wherever the line ends fall.
#include "sdk/loader/ObjStatementCounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Counted {
  uint64_t positions, tex_coords, normals, faces;
  long first_face;  // offset in the text, -1 for none

  bool operator==(const Counted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counted& c) {
  return out << c.positions << " v, " << c.tex_coords << " vt, " << c.normals << " vn, " << c.faces
             << " f, first face at " << c.first_face;
}

Counted count(const std::string& text) {
  const ObjStatementCounts c = countObjStatements(text.data(), text.data() + text.size());
  return {c.positions, c.tex_coords, c.normals, c.faces, c.first_face ? long(c.first_face - text.data()) : -1};
}

TEST(ObjStatementCounts, LineStartsAnnounceTheStatements) {
  struct Case {
    const char* what;
    std::string text;
    Counted expected;
  };
  const Case cases[] = {
      {"empty", "", {0, 0, 0, 0, -1}},
      {"one of each", "v 1 2 3\nvt 0 1\nvn 0 0 1\nf 1/1/1 1/1/1 1/1/1\n", {1, 1, 1, 1, 24}},
      {"tabs after the keyword, no last line end", "v\t1 2 3\nf\t1 1 1", {1, 0, 0, 1, 8}},
      // Only the first bytes of a line after its blanks count: other keywords and keywords without a blank
      // after them announce nothing.
      {"what does not count", "vp 1 2\nv1 2 3\nfo 1\n#v 1\n  # v 1\nvt\nf\n \t\n", {0, 0, 0, 0, -1}},
      {"blanks before the keyword", " v 1 2 3\n\t vt 0 1\n  vn 0 0 1\n \tf 1 1 1\n", {1, 1, 1, 1, 31}},
      {"CR LF line ends", "v 1 2 3\r\nv 1 2 3\r\nf 1 2 2\r\n", {2, 0, 0, 1, 18}},
      {"CR line ends", "v 1 2 3\rv 1 2 3\r\rf 1 2 2\rvt 0 0", {2, 1, 0, 1, 17}},
      {"line ends side by side", "\n\n\n\n\n\n\n\n\nv 0 0 0\n\n\n\n\n\n\n\n\nf 1 1 1\n", {1, 0, 0, 1, 25}},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.text), c.expected) << c.what;
}

TEST(ObjStatementCounts, LineEndsAtEveryByteOfAWord) {
  // Lines of every length from 1 to 40 bytes, so line ends fall on every byte of the eight looked at together;
  // the expected counts come from the lines as they were made.
  std::string text;
  Counted expected{0, 0, 0, 0, -1};
  const char* starts[] = {"v ", "vt ", "vn ", "f ", "# ", "v\t", "vt\t", "usemtl "};
  for (int i = 0; i < 4000; ++i) {
    const std::string line = (starts[i % 8] + std::string(40, '1')).substr(0, size_t(1 + i % 40));
    const std::string keyword = line.substr(0, line.find_first_of(" \t"));
    const bool blankAfter = keyword.size() < line.size();
    if (blankAfter && keyword == "v") ++expected.positions;
    if (blankAfter && keyword == "vt") ++expected.tex_coords;
    if (blankAfter && keyword == "vn") ++expected.normals;
    if (blankAfter && keyword == "f" && expected.faces++ == 0) expected.first_face = long(text.size());
    text += line + (i % 5 == 0 ? "\r\n" : i % 7 == 0 ? "\r" : "\n");
  }
  EXPECT_GT(expected.faces, 0u);
  EXPECT_EQ(count(text), expected);
}

}  // namespace
