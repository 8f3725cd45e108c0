/*
 * Checks how the host reads a plug-in's resources: string tables, descriptions and the numbers in
 * symbol headers. The fixture tests write small files into a temporary folder, load them through
 * GeResource or Description, and compare the loaded values and the console lines. The header test
 * passes its text straight to ParseResourceHeader and needs no files. Order counts in the fixture
 * tests: the files and the language must be in place before a load, and a description's res folder
 * must be registered with HostState first.
 */
#include "customgui_linkbox.h"
#include "customgui_realslider.h"
#include "platform/host/DataTypes.h"
#include "platform/host/Description.h"
#include "platform/host/DescriptionUnits.h"
#include "platform/host/GeResource.h"
#include "platform/host/HostIds.h"
#include "platform/host/HostState.h"
#include "platform/host/ResourceFile.h"
#include "platform/host/harness/HostHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// A plug-in folder with a res folder under a private temporary directory.
class HostResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "res" / "description"); }
  // Writes a file at a path relative to the plug-in folder, making its parent folders first, so a
  // test can add a new language folder just by naming it. The tests also use it to replace a file
  // between two loads.
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    temporary_.write(rel, text);
  }
  Filename folder() const { return Filename(root_.c_str()); }

  HostHarness host;
  testsupport::TemporaryFolder temporary_{"hostres"};
  // Must stay declared after temporary_: members are initialised in the order of declaration, and
  // this path is taken from it.
  const fs::path root_{temporary_.path()};
};

TEST_F(HostResourcesTest, StringTableIsReadInTheHostsLanguageWithTheUsFallback) {
  write("res/c4d_symbols.h",
        "#ifndef SYMBOLS\n#define SYMBOLS\nenum {\n  IDS_A = 10000, // first\n  IDS_B,\n"
        "  IDS_C = 0x10,\n  /* none */ IDS_D = 20,\n  _DUMMY_ELEMENT_\n};\n#endif\n");
  write(
      "res/strings_us/c4d_strings.str",
      "STRINGTABLE {\n  IDS_A \"Zorvan \\\"Render\\\" Settings\";\n  IDS_B \"two\\nlines\";\n  IDS_D \"Grüße\";\n}\n");
  write("res/strings_de/c4d_strings.str", "STRINGTABLE { IDS_A \"Einstellungen\"; }");
  GeResource res;
  ASSERT_TRUE(res.Init(folder()));
  // The header makes IDS_A 10000, and IDS_B, which has no number of its own, 10001. IDS_C is 0x10,
  // so 16, and has no string in the table, which gives an empty text and no console line.
  EXPECT_EQ(ToUtf8(res.LoadString(10000)), "Zorvan \"Render\" Settings");
  EXPECT_EQ(ToUtf8(res.LoadString(10001)), "two\nlines");
  EXPECT_EQ(ToUtf8(res.LoadString(16)), "");
  EXPECT_EQ(ToUtf8(res.LoadString(20)), "Grüße");
  res.Free();
  EXPECT_EQ(ToUtf8(res.LoadString(10000)), "");
  // A language with its own table reads that one; one without reads strings_us.
  HostState::get().setLanguage("de");
  ASSERT_TRUE(res.Init(folder()));
  EXPECT_EQ(ToUtf8(res.LoadString(10000)), "Einstellungen");
  // The fallback works for a whole table and not for single strings: the German table exists but
  // lacks IDS_B, so the text is empty although strings_us has one. French has no table at all, so
  // there the same id gives the US text.
  EXPECT_EQ(ToUtf8(res.LoadString(10001)), "");
  HostState::get().setLanguage("fr");
  ASSERT_TRUE(res.Init(folder()));
  EXPECT_EQ(ToUtf8(res.LoadString(10001)), "two\nlines");
  EXPECT_TRUE(host.console().empty());
}

TEST_F(HostResourcesTest, BrokenStringTableLeavesEveryNameMissingAndSaysWhere) {
  // Each case holds the symbol header, the string table and a part of the expected console line.
  // The number after the file name is the line of the error within that file, so the line breaks
  // inside these texts matter.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"enum { IDS_A = 1 };", "STRINGTABLE {\n  IDS_B \"x\";\n}",
       "strings_us/c4d_strings.str:2: no header defines IDS_B"},
      {"enum { IDS_A = 1 };", "STRINGTABLE {\n  IDS_A \"open;\n}",
       "strings_us/c4d_strings.str:2: a string is not closed"},
      {"enum { IDS_A = 1 };", "STRINGTABLE { IDS_A 7; }", "strings_us/c4d_strings.str:1: NAME \"text\"; expected"},
      {"enum { IDS_A = 1 };", "STRINGTABLE {\n IDS_A \"x\";", "c4d_strings.str:2: the block STRINGTABLE is not closed"},
      {"enum { IDS_A = 1, IDS_A = 2 };", "STRINGTABLE { }", "c4d_symbols.h:1: IDS_A is 1 already"},
      {"int x;", "STRINGTABLE { }", "c4d_symbols.h:1: a header holds only enums"},
      {"enum {\n IDS_A = 1e70 };", "STRINGTABLE { }", "c4d_symbols.h:2: the number of IDS_A, 1e70, is no integer as C"},
      {"enum { IDS_A = 2147483647, IDS_B };", "STRINGTABLE { }", "c4d_symbols.h:1: the number of IDS_B is no whole"},
      {"enum { IDS_A = 1 };", "DIALOGSTRINGS { }", "c4d_strings.str:1: a STRINGTABLE expected"},
  };
  for (const auto& [symbols, table, message] : cases) {
    SCOPED_TRACE(table);
    write("res/c4d_symbols.h", symbols);
    write("res/strings_us/c4d_strings.str", table);
    // Cases share one console, so the count before the load is kept and exactly one new line is
    // expected for each broken file.
    const size_t lines = host.console().size();
    GeResource res;
    // Init succeeds even with a broken table; the fault shows as an empty string and a console
    // line. Id 1 is the value most of these headers give IDS_A.
    ASSERT_TRUE(res.Init(folder()));
    EXPECT_EQ(ToUtf8(res.LoadString(1)), "");
    ASSERT_EQ(host.console().size(), lines + 1);
    EXPECT_NE(host.console().back().find(message), std::string::npos) << host.console().back();
  }
  // No string table at all: the same, and the console names the file and the system's reason.
  fs::remove(root_ / "res" / "strings_us" / "c4d_strings.str");
  // The symbol header of the last case is still in place, so the missing table is the one thing
  // left to report.
  const size_t lines = host.console().size();
  GeResource res;
  EXPECT_TRUE(res.Init(folder()));
  ASSERT_EQ(host.console().size(), lines + 1);
  EXPECT_NE(host.console().back().find("c4d_strings.str: No such file or directory"), std::string::npos)
      << host.console().back();
  // The res folder has no res folder inside it, and this is the case in which Init itself fails.
  EXPECT_FALSE(res.Init(Filename((root_ / "res").c_str())));
}

// A tag description with the host's base and every setting kind.
const char* const kTagHeader =
    "enum {\n  MYTAG_GROUP = 1000,\n  MYTAG_GAIN = 1101,\n  MYTAG_LAYER,\n"
    "  MYTAG_LAYER_1 = 0,\n  MYTAG_LAYER_2,\n  MYTAG_LINK = 1200,\n  MYTAG_LINE\n};\n";
const char* const kTagResource = R"(// tag
CONTAINER tMyTag {
  NAME tMyTag;
  INCLUDE Tbase;
  GROUP MYTAG_GROUP {
    DEFAULT 1;
    REAL MYTAG_GAIN { MIN 0.0; MAX 10.5; STEP 0.1; UNIT PERCENT; CUSTOMGUI REALSLIDER; MINSLIDER -1; MAXSLIDER 2e1; }
    LONG MYTAG_LAYER { CYCLE { MYTAG_LAYER_1; MYTAG_LAYER_2; } HIDDEN; }
    LINK MYTAG_LINK { CUSTOMGUI LINKBOX; ACCEPT { Xbase; } }
    SEPARATOR MYTAG_LINE { LINE; }
  }
  GROUP ID_TAGPROPERTIES { }
}
)";
// MYTAG_LAYER has no string on purpose of the check below: an element without a label still loads,
// whereas a choice without one makes the load fail.
const char* const kTagStrings =
    "STRINGTABLE tMyTag {\n  tMyTag \"My Tag\";\n  MYTAG_GROUP \"Light\";\n"
    "  MYTAG_GAIN \"Gain\";\n  MYTAG_LAYER_1 \"Layer 1\";\n  MYTAG_LAYER_2 \"Layer 2\";\n"
    "  ID_TAGPROPERTIES \"Basics\";\n}\n";

TEST_F(HostResourcesTest, DescriptionLoadsElementsWithSettings) {
  write("res/description/tMyTag.h", kTagHeader);
  write("res/description/tMyTag.res", kTagResource);
  write("res/strings_us/description/tMyTag.str", kTagStrings);
  HostState::get().addResourceFolder(Filename((root_ / "res").c_str()));
  Description desc;
  ASSERT_TRUE(desc.LoadDescription(String("tMyTag")));
  const auto& el = desc.HostElements();
  // One group comes from the included base and five elements from the plug-in: 1000, 1101, 1102,
  // 1200 and 1201. The GROUP ID_TAGPROPERTIES block names the base's group again and adds no
  // seventh element.
  ASSERT_EQ(el.size(), 6u);
  // The base's group first, named by the plug-in's strings, then the plug-in's group and what it holds.
  EXPECT_EQ(el[0].id, DescID(DescLevel(998, DTYPE_GROUP, 0)));
  EXPECT_EQ(ToUtf8(el[0].settings.GetString(DESC_NAME)), "Basics");
  EXPECT_EQ(el[1].id, DescID(DescLevel(1000, DTYPE_GROUP, 0)));
  EXPECT_EQ(el[1].group, DescID(0));
  EXPECT_EQ(el[1].settings.GetBool(DESC_GUIOPEN), TRUE);
  EXPECT_EQ(el[2].id, DescID(DescLevel(1101, DTYPE_REAL, 0)));
  EXPECT_EQ(el[2].group, DescID(1000));
  EXPECT_EQ(ToUtf8(el[2].settings.GetString(DESC_NAME)), "Gain");
  EXPECT_EQ(el[2].settings.GetReal(DESC_MAX), 10.5f);
  EXPECT_EQ(el[2].settings.GetReal(DESC_STEP), 0.1f);
  EXPECT_EQ(el[2].settings.GetReal(DESC_MINSLIDER), -1.0f);
  // MAXSLIDER is written as 2e1, so 20: settings accept an exponent, which a header's integers do
  // not.
  EXPECT_EQ(el[2].settings.GetReal(DESC_MAXSLIDER), 20.0f);
  EXPECT_EQ(el[2].settings.GetLong(DESC_UNIT), DESC_UNIT_PERCENT);
  EXPECT_EQ(el[2].settings.GetLong(DESC_CUSTOMGUI), CUSTOMGUI_REALSLIDER);
  BaseContainer cycle = el[3].settings.GetContainer(DESC_CYCLE);
  EXPECT_EQ(cycle.GetEntryCount(), 2);
  // The choices are kept under their header values, 0 and 1, so id 1 is MYTAG_LAYER_2.
  EXPECT_EQ(ToUtf8(cycle.GetString(1)), "Layer 2");
  // No string means no name entry at all, not an empty one.
  EXPECT_EQ(el[3].settings.GetDataPointer(DESC_NAME), nullptr);
  EXPECT_EQ(el[3].settings.GetBool(DESC_HIDE), TRUE);
  EXPECT_EQ(el[4].settings.GetLong(DESC_CUSTOMGUI), CUSTOMGUI_LINKBOX);
  EXPECT_EQ(el[4].settings.GetBool(65), TRUE);
  EXPECT_EQ(el[5].settings.GetBool(DESC_SEPARATORLINE), TRUE);

  // The plug-in reads and changes element settings in place, and adds elements.
  BaseContainer* gain = desc.GetParameterI(DescLevel(1101));
  ASSERT_NE(gain, nullptr);
  gain->SetString(DESC_NAME, "Power");
  // A second lookup sees the new name, which shows that the pointer leads to the stored settings.
  // This lookup also gives the data type; the next one gives a wrong type for the same id and
  // finds nothing.
  EXPECT_EQ(ToUtf8(desc.GetParameterI(DescID(DescLevel(1101, DTYPE_REAL, 0)))->GetString(DESC_NAME)), "Power");
  EXPECT_EQ(desc.GetParameterI(DescID(DescLevel(1101, DTYPE_LONG, 0))), nullptr);
  EXPECT_EQ(desc.GetParameterI(DescLevel(4242)), nullptr);
  BaseContainer flag = GetCustomDataTypeDefault(DTYPE_BOOL);
  flag.SetString(DESC_NAME, "Flag");
  EXPECT_TRUE(desc.SetParameter(DescLevel(1300, DTYPE_BOOL, 0), flag, DescID(1000)));
  EXPECT_EQ(desc.HostElements().size(), 7u);
  // Loading again replaces the loaded elements and keeps the added one.
  ASSERT_TRUE(desc.LoadDescription(String("tMyTag")));
  EXPECT_EQ(desc.HostElements().size(), 7u);
  // The name set to Power above is gone, because the reload rebuilt the element from its files.
  // The count stays at 7: six loaded elements and the added one.
  EXPECT_EQ(ToUtf8(desc.GetParameterI(DescLevel(1101))->GetString(DESC_NAME)), "Gain");

  // Another language's labels, where it has the file.
  write("res/strings_de/description/tMyTag.str",
        "STRINGTABLE tMyTag { MYTAG_GAIN \"Verstärkung\"; "
        "MYTAG_LAYER_1 \"Ebene 1\"; MYTAG_LAYER_2 \"Ebene 2\"; }");
  // The German file names both choices because a load fails on a choice without a string. It
  // leaves out the group labels, which is allowed.
  HostState::get().setLanguage("de");
  Description german;
  ASSERT_TRUE(german.LoadDescription(String("tMyTag")));
  EXPECT_EQ(ToUtf8(german.GetParameterI(DescLevel(1101))->GetString(DESC_NAME)), "Verstärkung");
  EXPECT_TRUE(host.console().empty());
}

TEST_F(HostResourcesTest, BrokenDescriptionFailsToLoadAndSaysWhere) {
  HostState::get().addResourceFolder(Filename((root_ / "res").c_str()));
  Description desc;
  // A description that does not exist, asked for by name or by number, fails without a console
  // line. Messages are expected only for files that are found but broken.
  EXPECT_FALSE(desc.LoadDescription(String("nothing")));
  EXPECT_FALSE(desc.LoadDescription(LONG(123)));
  EXPECT_TRUE(host.console().empty());
  // Changes the first place where from occurs in a copy of the text. The piece must occur:
  // otherwise find gives npos and replace throws, so rewording kTagResource can break these cases.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string res1 = kTagResource;
  // What is changed in the resource, and the console line.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {replace(res1, "REAL MYTAG_GAIN", "SLIDER MYTAG_GAIN"), "tMyTag.res:7: unknown element kind SLIDER"},
      {replace(res1, "MYTAG_LINK {", "MYTAG_LUNK {"), "tMyTag.res:9: no header defines MYTAG_LUNK"},
      {replace(res1, "MYTAG_LAYER_2; }", "MYTAG_LINE; }"), "tMyTag.res:8: no string for the choice MYTAG_LINE"},
      {replace(res1, "MIN 0.0;", "MIN zero;"), "tMyTag.res:7: MIN takes one number"},
      {replace(res1, "MAX 10.5;", "MAX 1e300;"), "tMyTag.res:7: MAX's number is beyond the range of a Real"},
      {replace(res1, "MIN 0.0;", "MIN -1e39;"), "tMyTag.res:7: MIN's number is beyond the range of a Real"},
      {res1 + "\nCONTAINER tMore { }\n", "tMyTag.res:15: more than one resource in the file"},
      {replace(res1, "HIDDEN;", "BOGUS 1;"), "tMyTag.res:8: unknown setting BOGUS of LONG MYTAG_LAYER"},
      {replace(res1, "UNIT PERCENT", "UNIT FURLONG"), "tMyTag.res:7: unknown UNIT FURLONG"},
      {replace(res1, "INCLUDE Tbase", "INCLUDE Qbase"), "tMyTag.res:4: the host has no base description Qbase"},
      {replace(res1, "CONTAINER tMyTag", "CONTAINER tOther"), "tMyTag.res:2: CONTAINER tMyTag expected"},
      {replace(res1, "LINE; }", "LINE; "), "tMyTag.res:14: the block CONTAINER is not closed"},
      {replace(res1, "STEP 0.1;", "STEP 0.1"), "tMyTag.res:7: STEP takes one number"},
      {replace(res1, "HIDDEN;", "HIDDEN"), "tMyTag.res:8: ';' expected after HIDDEN"},
  };
  // The header and strings stay correct throughout the loop, so each failure comes from the one
  // change in the resource.
  write("res/description/tMyTag.h", kTagHeader);
  write("res/strings_us/description/tMyTag.str", kTagStrings);
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    write("res/description/tMyTag.res", text);
    const size_t lines = host.console().size();
    EXPECT_FALSE(desc.LoadDescription(String("tMyTag")));
    // Exactly one line per failed load: reading stops at the first error and does not report what
    // follows from it.
    ASSERT_EQ(host.console().size(), lines + 1);
    EXPECT_NE(host.console().back().find(message), std::string::npos) << host.console().back();
  }
  // Nesting too deep, and a missing string file, fail the same way.
  std::string deep = "CONTAINER tMyTag { ";
  // Forty groups inside the container make 41 nested blocks, above the limit of 32. The closing
  // braces match, so depth is the only thing wrong with the text.
  for (int i = 0; i < 40; ++i) deep += "GROUP MYTAG_GROUP { ";
  deep += std::string(40, '}') + " }";
  for (const auto& [text, message] :
       std::vector<std::pair<std::string, std::string>>{{deep, "tMyTag.res:1: blocks nest deeper than 32"}}) {
    write("res/description/tMyTag.res", text);
    const size_t lines = host.console().size();
    EXPECT_FALSE(desc.LoadDescription(String("tMyTag")));
    ASSERT_EQ(host.console().size(), lines + 1);
    EXPECT_NE(host.console().back().find(message), std::string::npos) << host.console().back();
  }
  fs::remove(root_ / "res" / "strings_us" / "description" / "tMyTag.str");
  // The correct resource is put back so that the missing string file alone causes the failure.
  write("res/description/tMyTag.res", kTagResource);
  const size_t lines = host.console().size();
  EXPECT_FALSE(desc.LoadDescription(String("tMyTag")));
  ASSERT_EQ(host.console().size(), lines + 1);
  EXPECT_NE(host.console().back().find("tMyTag.str: No such file or directory"), std::string::npos)
      << host.console().back();
  // None of the failed loads has left elements behind, not even those whose error came after
  // several elements had been read.
  EXPECT_TRUE(desc.HostElements().empty());
}

// A header's numbers are C's integer constants, read as C reads them: hexadecimal after "0x", octal after a
// leading 0, with a sign; what C would not take as an enum's number is refused.
TEST(HostResourceHeaderTest, NumbersAreReadAsCReadsThem) {
  // Worked values: 0x323 is 3*256 + 2*16 + 3 = 803, while 0323 is octal, 3*64 + 2*8 + 3 = 211. 08
  // is refused because 8 is no octal digit. 0x80000000 is 2147483648, one more than the largest
  // signed 32-bit number, and is refused rather than wrapped to a negative value.
  const struct {
    const char* number;
    LONG value;
    const char* refusal;  // empty: read as value
  } cases[] = {
      {"0x323", 803, ""},
      {"0X1f", 31, ""},
      {"0323", 211, ""},
      {"0", 0, ""},
      {"-0x10", -16, ""},
      {"-12", -12, ""},
      {"2147483647", 2147483647, ""},
      {"1e3", 0, "h.h:1: the number of A, 1e3, is no integer as C writes one"},
      {"2.0", 0, "h.h:1: the number of A, 2.0, is no integer as C writes one"},
      {"08", 0, "h.h:1: the number of A, 08, is no integer as C writes one"},
      {"0x80000000", 0, "h.h:1: the number of A is no whole number of 32 bits"},
      {"99999999999999999999999", 0, "h.h:1: the number of A is no whole number of 32 bits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    ResourceSymbols symbols;
    ResourceError error;
    const bool read = ParseResourceHeader(std::string("enum { A = ") + c.number + " };", "h.h", symbols, error);
    // One comparison covers both outcomes: a number that is read must have an empty refusal, and a
    // refused one must give exactly the expected text. The value is looked at only after a
    // successful read.
    EXPECT_EQ(read ? "" : error.Text(), c.refusal);
    if (read) {
      EXPECT_EQ(symbols["A"], c.value);
    }
  }
}

}  // namespace
