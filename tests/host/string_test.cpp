/*
 * Checks the host's String and Filename classes: conversion between encodings, searching and
 * cutting, numbers to and from text, and the splitting and joining of paths. Most tests compare
 * against UTF-8 text, by way of ToUtf8 or the local bytes() helper, and the larger ones run a
 * table of cases with SCOPED_TRACE naming the failing row. Character positions count characters,
 * not encoded bytes.
 */
#include "platform/host/Filename.h"
#include "platform/host/String.h"
#include "platform/host/StringConversion.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string bytes(const String& s, StringEncoding encoding) {
  // The extra byte holds the terminating zero, which GetCStringLen does not count.
  std::vector<CHAR> buf(size_t(s.GetCStringLen(encoding)) + 1);
  s.GetCString(buf.data(), LONG(buf.size()), encoding);
  return std::string(buf.data());
}

TEST(HostStringTest, ConvertsBetweenEncodings) {
  String s("Grüße €");
  EXPECT_EQ(s.GetLength(), 7);
  // Four characters take one byte each, ü and ß two each and € three: 4 + 4 + 3 = 11.
  EXPECT_EQ(s.GetCStringLen(StUTF8), 11);
  EXPECT_EQ(bytes(s, StUTF8), "Grüße €");
  // The 8-bit encoding has one byte per character; characters beyond it become '?'.
  EXPECT_EQ(s.GetCStringLen(St8bit), 7);
  // The literal is split because a hex escape takes every hex digit that follows, so the letter e
  // would otherwise become part of \xdf.
  EXPECT_EQ(bytes(s, St8bit),
            "Gr\xfc\xdf"
            "e ?");

  String latin;
  // A length of -1 reads up to the terminating zero.
  latin.SetCString("caf\xe9", -1, St8bit);
  EXPECT_EQ(bytes(latin, StUTF8), "café");
  // Bytes that are not UTF-8 are kept as single characters rather than lost.
  String broken(
      "a\xff"
      "b");
  EXPECT_EQ(broken.GetLength(), 3);
}

TEST(HostStringTest, GetCStringNeverSplitsACharacter) {
  String s("aé");
  CHAR buf[3] = {'x', 'x', 'x'};
  // The text needs three bytes and a terminator, one more than the buffer has. Copying half of é
  // would leave broken UTF-8, so just the letter a is written, and the result does not count the
  // terminator.
  EXPECT_EQ(s.GetCString(buf, 3, StUTF8), 1);
  EXPECT_STREQ(buf, "a");
  EXPECT_EQ(s.GetCString(buf, 0, StUTF8), 0);
}

TEST(HostStringTest, SearchesAndCuts) {
  String s("a/b/c.png");
  LONG pos = -1;
  EXPECT_TRUE(s.FindFirst('/', &pos));
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(s.FindLast('/', &pos));
  EXPECT_EQ(pos, 3);
  // The search starts at index 1, yet the position returned still counts from the start of the
  // string.
  EXPECT_TRUE(s.FindFirst(String("b/"), &pos, 1));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(s.FindFirst(String("zz"), &pos));
  EXPECT_EQ(s.SubStr(2, 3), String("b/c"));
  // Cuts are clipped to the text. From 7, just two of the ten characters exist. From -3, four
  // characters cover -3 to 0, so just index 0 remains.
  EXPECT_EQ(s.SubStr(7, 10), String("ng"));
  EXPECT_EQ(s.SubStr(-3, 4), String("a"));
  EXPECT_EQ(s[1], '/');
  EXPECT_EQ(s[99], 0);
  EXPECT_LT(String("abc").Compare(String("abd")), 0);
  EXPECT_EQ((String("x") + "y" + String("z")), String("xyz"));
}

TEST(HostStringTest, ParsesNumbers) {
  struct Case {
    const char* text;
    LONG asLong;
    Bool longError;
    Real asReal;
    Bool realError;
  };
  const Case cases[] = {
      {"42", 42, FALSE, 42.0f, FALSE}, {" -7 ", -7, FALSE, -7.0f, FALSE}, {"0.25", 0, TRUE, 0.25f, FALSE},
      {"+3", 3, FALSE, 3.0f, FALSE},   {"12a", 0, TRUE, 0.0f, TRUE},      {"", 0, TRUE, 0.0f, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The preset is neither TRUE nor FALSE, so a ToLong that leaves the flag unset fails the
    // check.
    Bool err = -1;
    EXPECT_EQ(String(c.text).ToLong(&err), c.asLong);
    EXPECT_EQ(err, c.longError);
    EXPECT_EQ(String(c.text).ToReal(&err), c.asReal);
    EXPECT_EQ(err, c.realError);
  }
}

TEST(HostStringTest, FormatsNumbers) {
  struct Case {
    // The before field is the least number of digits ahead of the point, filled with zeros and not
    // counting the sign, so -7 with 3 gives -007. The after field fixes the decimals. In either,
    // -1 asks for no padding, so 4.0 prints as 4.
    Real value;
    LONG before;
    LONG after;
    Bool exponent;
    const char* text;
  };
  const Case cases[] = {
      {0.004f, -1, 3, FALSE, "0.004"},    {1.5f, -1, 3, FALSE, "1.500"},     {0.8f, -1, 5, FALSE, "0.80000"},
      {1.0f, -1, 5, FALSE, "1.00000"},    {-0.5f, -1, 5, FALSE, "-0.50000"}, {4.0f, -1, -1, FALSE, "4"},
      {0.1f, -1, -1, FALSE, "0.1"},       {7.0f, 3, 1, FALSE, "007.0"},      {-7.0f, 3, 0, FALSE, "-007"},
      {1500.0f, -1, -1, TRUE, "1.5e+03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToUtf8(RealToString(c.value, c.before, c.after, c.exponent)), c.text);
  }
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating it would
  // not give an int literal.
  EXPECT_EQ(ToUtf8(LongToString(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(ToUtf8(LongToString(0)), "0");
}

TEST(HostFilenameTest, PathOperations) {
  struct Case {
    const char* path;
    const char* directory;
    const char* file;
    const char* suffix;
    const char* withoutSuffix;
  };
  // The suffix starts at the last dot of the file name alone. A dot in a directory name does not
  // count, nor does one that begins the file name, and scene.tar.gz loses just its gz.
  const Case cases[] = {
      {"/a/b/scene.zvs", "/a/b", "scene.zvs", "zvs", "/a/b/scene"},
      {"scene.tar.gz", "", "scene.tar.gz", "gz", "scene.tar"},
      {"/top.png", "/", "top.png", "png", "/top"},
      {"/a.dir/noext", "/a.dir", "noext", "", "/a.dir/noext"},
      {"/a/.hidden", "/a", ".hidden", "", "/a/.hidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Filename f(c.path);
    EXPECT_EQ(ToUtf8(f.GetDirectory().GetString()), c.directory);
    EXPECT_EQ(ToUtf8(f.GetFileString()), c.file);
    EXPECT_EQ(ToUtf8(f.GetSuffix()), c.suffix);
    // This changes f, so it must follow the checks that read the whole path.
    f.ClearSuffix();
    EXPECT_EQ(ToUtf8(f.GetString()), c.withoutSuffix);
  }
}

TEST(HostFilenameTest, JoinsAndReplacesParts) {
  EXPECT_EQ(Filename("/a") + Filename("b"), Filename("/a/b"));
  // Joining leaves exactly one slash between the parts, and an empty part adds none.
  EXPECT_EQ(Filename("/a/") + Filename("/b"), Filename("/a/b"));
  EXPECT_EQ(Filename() + Filename("b"), Filename("b"));
  EXPECT_EQ(Filename("/a") + Filename(), Filename("/a"));

  Filename f("/out/image.exr");
  // Case is ignored, but the whole suffix must match.
  EXPECT_TRUE(f.CheckSuffix("EXR"));
  EXPECT_FALSE(f.CheckSuffix("ex"));
  f.SetSuffix("png");
  EXPECT_EQ(f, Filename("/out/image.png"));
  // Replacing the file also replaces its suffix, and the directory stays.
  f.SetFile(Filename("Zorvan.app"));
  EXPECT_EQ(f, Filename("/out/Zorvan.app"));
  f.SetDirectory(Filename("/Applications/Zorvan"));
  EXPECT_EQ(f, Filename("/Applications/Zorvan/Zorvan.app"));
}

}  // namespace
