// TinyXMLWrapper: element text, child lookups with their messages, attributes and numbers read from child text.
#include "utils/xml/TinyXMLWrapper.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/FailureText.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/xml/ZorvanXMLDoc.h"

// Handed to posix_spawnp below, so that localedef runs with this process's environment.
extern char** environ;

namespace {

// Parses xml (rows are counted as when loading a file) and hands out its root.
class ParsedXML {
 public:
  // The white space setting has to be made before Parse, which applies it while it builds the text
  // nodes. A parse error is recorded as a test failure but does not stop the constructor.
  explicit ParsedXML(const std::string& xml) {
    ZorvanXMLDoc::keepTextWhiteSpace();
    doc_.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_FALSE(doc_.Error()) << doc_.ErrorDesc();
  }
  // The text must hold a root element. The reference points into doc_, so it is valid only as long
  // as this object; a temporary ParsedXML lasts to the end of the full expression that uses it.
  const TiXmlElement& root() const { return *doc_.RootElement(); }

 private:
  TiXmlDocument doc_;
};

// Runs a callable and gives the message of the TinyXMLWrapperExcep it threw, or kNothingThrown
// when it returned normally, so success and failure can be compared as text.
constexpr auto failureOf = testsupport::failureText<TinyXMLWrapperExcep>;

// A comment, a child element or a CDATA section splits the text of an element into several nodes.
// The direct text and CDATA nodes are joined in order, with references decoded outside CDATA only;
// text inside a child does not count.
TEST(TinyXMLWrapperTest, ContentsJoinTheTextPiecesOnly) {
  struct Case {
    const char* xml;
    std::string contents;
  } const cases[] = {
      {"<e>Hel<!-- split -->lo</e>", "Hello"},
      {"<e>a<child>not this</child>b</e>", "ab"},
      {"<e>x<![CDATA[ <y> & ]]>z</e>", "x <y> & z"},
      {"<e>a &lt;&#x41;&amp; b</e>", "a <A& b"},
      {"<e/>", ""},
      {"<e><child>only a child</child></e>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TinyXMLWrapper::getContents(ParsedXML(c.xml).root()), c.contents) << c.xml;
}

TEST(TinyXMLWrapperTest, ChildContents) {
  const ParsedXML xml(
      "<?xml version=\"1.0\"?>\n<scene>\n\t<mesh>\n\t\t<name>first</name>\n\t\t<name>second</name>"
      "\n\t</mesh>\n</scene>\n");
  const TiXmlElement& mesh = *xml.root().FirstChildElement("mesh");
  EXPECT_EQ(TinyXMLWrapper::getChildContents(mesh, "name"), "first");

  // Filled beforehand to show that the result replaces the old text and is not appended to it.
  std::string out = "previous";
  TinyXMLWrapper::getChildContentsInto(mesh, "name", out);
  EXPECT_EQ(out, "first");

  // The line is that of the element searched, here the mesh on line 3.
  const std::string missing = "could not find element 'vertices' in element 'mesh' (around line 3)";
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::getChildContents(mesh, "vertices"); }), missing);
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::getChildContentsInto(mesh, "vertices", out); }), missing);
  int number = 0;
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::readChildInt(mesh, "vertices", number); }), missing);
}

TEST(TinyXMLWrapperTest, Attributes) {
  const ParsedXML xml("<e path=\"a &amp; b\" empty=\"\">text</e>");
  EXPECT_EQ(TinyXMLWrapper::getAttribute(&xml.root(), "path"), "a & b");
  EXPECT_EQ(TinyXMLWrapper::getAttribute(&xml.root(), "empty"), "");
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::getAttribute(&xml.root(), "size"); }), "Attribute 'size' not found.");
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::getAttribute(nullptr, "path"); }), "Node was not an element.");
  // The first child of the root is the text node "text", which is refused with the same message as
  // a null node.
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::getAttribute(xml.root().FirstChild(), "path"); }),
            "Node was not an element.");
}

TEST(TinyXMLWrapperTest, ReadChildInt) {
  // An empty failure means that the text must parse to value; otherwise value is not looked at.
  // Blanks around the number are accepted. With no number at the start the message is "Failed to
  // parse", with something left over after one it is "Parse error": '12abc' yields 12 and leaves
  // 'abc'.
  struct Case {
    const char* text;
    int value;
    std::string failure;
  } const cases[] = {
      {" \n\t 42 \r\n\t", 42, ""},
      {"-7", -7, ""},
      {"+3", 3, ""},
      {"1 2", 0, "Parse error while parsing integer from '1 2'"},
      {"12abc", 0, "Parse error while parsing integer from '12abc'"},
      {"", 0, "Failed to parse integer from ''"},
      {"abc", 0, "Failed to parse integer from 'abc'"},
      {" - 1", 0, "Failed to parse integer from ' - 1'"},
  };
  for (const Case& c : cases) {
    const ParsedXML xml(std::string("<e><n>") + c.text + "</n></e>");
    // 99 is none of the expected values, so a call that returned without storing anything would be
    // noticed.
    int value = 99;
    EXPECT_EQ(failureOf([&] { TinyXMLWrapper::readChildInt(xml.root(), "n", value); }),
              c.failure.empty() ? testsupport::kNothingThrown : c.failure)
        << c.text;
    if (c.failure.empty()) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(TinyXMLWrapperTest, ReadChildFloatAndDouble) {
  const ParsedXML xml(
      "<e><f>\n 0.1 \n</f><ff>2.5f</ff><d>0.30000000000000004</d><small>1e-7</small>"
      "<empty></empty><two>1.5 2</two><junk>x1</junk></e>");
  float f = 0;
  TinyXMLWrapper::readChildFloat(xml.root(), "f", f);
  EXPECT_EQ(f, 0.1f);
  TinyXMLWrapper::readChildFloat(xml.root(), "ff", f);
  EXPECT_EQ(f, 2.5f);
  double d = 0;
  TinyXMLWrapper::readChildDouble(xml.root(), "d", d);
  // In double arithmetic 0.1 + 0.2 is 0.30000000000000004, not 0.3, so this exact comparison fails
  // if the text is read with less than full double precision.
  EXPECT_EQ(d, 0.1 + 0.2);
  TinyXMLWrapper::readChildDouble(xml.root(), "small", d);
  EXPECT_EQ(d, 1e-7);

  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::readChildFloat(xml.root(), "empty", f); }),
            "Failed to parse float from ''");
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::readChildFloat(xml.root(), "two", f); }),
            "Parse error while parsing float from '1.5 2'");
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::readChildDouble(xml.root(), "junk", d); }),
            "Failed to parse double from 'x1'");
  EXPECT_EQ(failureOf([&] { TinyXMLWrapper::readChildDouble(xml.root(), "two", d); }),
            "Parse error while parsing double from '1.5 2'");
}

// Makes LC_NUMERIC a locale whose decimal separator is a comma: an installed one, or one built with localedef into
// dir. False when neither is possible on this system.
bool useCommaDecimalLocale(const std::string& dir) {
  const char* const name = "de_DE.UTF-8";
  // setlocale returns null and changes nothing when the locale is not installed; only then is one
  // built.
  if (!std::setlocale(LC_NUMERIC, name)) {
    const std::string output = dir + "/" + name;
    // The output folder carries the locale's own name, because that is the name looked up below
    // LOCPATH. posix_spawnp needs the closing null pointer, and takes char* const[], hence the
    // cast.
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", output.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // Set for the whole process, and it stays set even when the next setlocale fails, so the
    // caller has to remove it in either case. Whether localedef succeeded is judged by that
    // setlocale, not by status.
    setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_NUMERIC, name)) return false;
  }
  return std::localeconv()->decimal_point[0] == ',';
}

TEST(TinyXMLWrapperTest, NumbersIgnoreTheProcessLocale) {
  const testsupport::TemporaryFolder dir{"zv-locale"};
  const bool commaLocale = useCommaDecimalLocale(dir.path());

  const ParsedXML xml("<e><d>1.5</d><f>0.25</f><comma>1,5</comma></e>");
  double d = 0;
  float f = 0;
  // Results are gathered while the comma locale is active and compared only after it has been
  // reset.
  std::string commaFailure;
  if (commaLocale) {
    TinyXMLWrapper::readChildDouble(xml.root(), "d", d);
    TinyXMLWrapper::readChildFloat(xml.root(), "f", f);
    double ignoredValue = 0;
    commaFailure = failureOf([&] { TinyXMLWrapper::readChildDouble(xml.root(), "comma", ignoredValue); });
  }
  // Done before the skip and the comparisons, and also when commaLocale is false, since the helper
  // may have changed the locale or LOCPATH by then. Later tests in this process would otherwise
  // inherit them.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");

  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma available";
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(f, 0.25f);
  // A reader that followed the locale would take '1,5' as 1.5 and throw nothing. Reading stops at
  // the comma instead, after 1, and the rest makes it a parse error.
  EXPECT_EQ(commaFailure, "Parse error while parsing double from '1,5'");
}

// Markup characters and the line break are still escaped around the kept reference: the newline
// becomes &#x0A;.
TEST(TinyXMLWrapperTest, EncodeStringKeepsCharacterReferences) {
  // TinyXML's own encoder would turn the reference into "&amp;#x41;".
  EXPECT_EQ(TinyXMLWrapper::encodeString("&#x41; < \"a\"\n"), "&#x41; &lt; &quot;a&quot;&#x0A;");
}

}  // namespace
