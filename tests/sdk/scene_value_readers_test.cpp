// The XML value readers of the scene-data parser, one table of (snippet, reader) against the value read or the
// exact failure: number syntax, blanks, suffixes, ranges, integer wrap, booleans, text, vectors, matrices,
// rotations and the child checks.
#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <map>
#include <string>

#include "parser_test_support.h"
#include "sdk/parser/SceneParseUtils.h"
#include "sdk/parser/SceneParser.h"

namespace Zorvan {
namespace {

// Text from the plain std::to_chars overload is the shortest that reads back as the same double,
// so comparing texts compares the values themselves. It doesn't depend on the locale: -1e-3 shows
// as "-0.001", and an overflowed real shows as "inf".
std::string number(double value) {
  // The shortest form of a double needs at most 24 characters, as in "-2.2250738585072014e-308",
  // so the buffer can't run out and the error code isn't looked at.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  // std::to_chars writes no terminating null, so the end pointer has to bound the text.
  return std::string(text, end);
}

// Joins the first count values with single spaces and none at either end, the form the expected
// texts in the table use. The array must hold at least count values.
std::string numbers(const double* values, int count) {
  std::string text;
  // The separator goes before each value but the first: 1, -2, 3 gives "1 -2 3".
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + number(values[i]);
  return text;
}

// Shows which class the parser chose as well as its numbers, so a matrix and an axis rotation
// can't be mistaken for each other in the table. The reference must not be null, because the
// second cast dereferences it.
std::string rotationText(const Reference<Rotation>& rotation) {
  if (const auto* matrix = dynamic_cast<const MatrixRotation*>(rotation.get()))
    return "matrix " + numbers(matrix->matrix, 9);
  // A cast to a reference throws std::bad_cast when it doesn't fit, so a rotation of some third
  // class is not shown as an axis one.
  const auto& axis = dynamic_cast<const AxisRotation&>(*rotation);
  const double values[3] = {axis.axis.x, axis.axis.y, axis.axis.z};
  // The axis is shown with the length it was read with: the table expects "axis 0 0 2 angle 1.5"
  // for the axis 0 0 2, so a reader that normalised it would fail there.
  return "axis " + numbers(values, 3) + " angle " + number(axis.angle);
}

using Reader = std::function<std::string(const TiXmlElement&)>;

// The lists of names carry no count; the null pointer ends them and has to stay last.
const char* const onlyAB[] = {"a", "b", nullptr};
// Holds the end mark alone, so a child element of whatever name is refused, while text and
// comments still pass.
const char* const noChildren[] = {nullptr};
// One name stands here twice on purpose. The expected failure lists 'latlong', 'spherical', so the
// message has to sort the names and give each of them once.
const char* const kindsWithRepeat[] = {"spherical", "latlong", "spherical", nullptr};

// Each reader reads child "v" of the root element (or the root itself) and shows its value as text.
const std::map<std::string, Reader>& readers() {
  namespace U = SceneParseUtils;
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and the table doesn't depend on the order in which globals are initialised. The keys are the
  // names the cases use in their reader field.
  static const std::map<std::string, Reader> table = {
      {"string", [](const TiXmlElement& e) { return U::parseChildString(e, "v").toStdString(); }},
      {"string default",
       [](const TiXmlElement& e) { return U::parseChildStringWithDefault(e, "v", String("dflt")).toStdString(); }},
      {"element text", [](const TiXmlElement& e) { return U::getElementText(e).toStdString(); }},
      {"child element", [](const TiXmlElement& e) { return std::string(U::getChildElement(e, "v").Value()); }},
      {"bool", [](const TiXmlElement& e) { return std::string(U::parseChildBool(e, "v") ? "true" : "false"); }},
      {"bool default",
       [](const TiXmlElement& e) {
         // The default is true so that a missing child can be told from one read as false. It
         // covers only the missing child: "yes" is still refused.
         return std::string(U::parseChildBoolWithDefault(e, "v", true) ? "true" : "false");
       }},
      {"real", [](const TiXmlElement& e) { return number(U::parseChildReal(e, "v")); }},
      {"real default", [](const TiXmlElement& e) { return number(U::parseChildRealWithDefault(e, "v", 7.5)); }},
      {"int", [](const TiXmlElement& e) { return std::to_string(U::parseChildInt(e, "v")); }},
      {"int default", [](const TiXmlElement& e) { return std::to_string(U::parseChildIntWithDefault(e, "v", -3)); }},
      {"uint", [](const TiXmlElement& e) { return std::to_string(U::parseChildUnsignedInt(e, "v")); }},
      {"uint text", [](const TiXmlElement& e) { return std::to_string(U::parseUnsignedInt(U::getElementText(e))); }},
      {"vec2",
       [](const TiXmlElement& e) {
         // Copied into an array because numbers() takes a pointer and a count, not a vector type.
         const Vec2d v = U::parseChildVec2(e, "v");
         const double values[2] = {v.x, v.y};
         return numbers(values, 2);
       }},
      {"vec3",
       [](const TiXmlElement& e) {
         const Vec3d v = U::parseChildVec3(e, "v");
         const double values[3] = {v.x, v.y, v.z};
         return numbers(values, 3);
       }},
      {"parser vec3",
       [](const TiXmlElement& e) {
         // The same syntax through SceneParser's own entry point. What differs is the class of the
         // exception: "1 2 3 4" fails here as SceneParserExcep and in the "vec3" reader as
         // SceneParseUtilsExcep.
         const Vec3d v = SceneParser::parseChildVec3(e, "v");
         const double values[3] = {v.x, v.y, v.z};
         return numbers(values, 3);
       }},
      {"parser vec2",
       [](const TiXmlElement& e) {
         const Vec2d v = SceneParser::parseChildVec2(e, "v");
         const double values[2] = {v.x, v.y};
         return numbers(values, 2);
       }},
      {"vec3f text",
       [](const TiXmlElement& e) {
         // The slots read before a failure keep their values.
         float v[3] = {9, 9, 9};
         // The failure is caught here and not left to the test's own handler, which would drop the
         // slots. "1 2 x" gives "1 2 9 / " and the failure, the 9 being the untouched third slot;
         // with "1 2 3 4" all three slots are filled before the extra number is refused.
         const std::string failure = parserFailureOf([&] { SceneParser::parseVec3fText(U::getElementText(e), v); });
         // The floats are widened to double before they are shown. That is exact for the small
         // whole numbers used here, but 0.1f would show as 0.10000000149011612, so new cases
         // should use values a float holds exactly.
         const double values[3] = {v[0], v[1], v[2]};
         return numbers(values, 3) + (failure == testsupport::kNothingThrown ? "" : " / " + failure);
       }},
      {"vec2f text",
       [](const TiXmlElement& e) {
         float v[2] = {9, 9};
         // Nothing is caught here, so a failure reaches the test's handler and the slots are lost.
         // The function gets only the text, not the element, which is why its expected message
         // ends without a location.
         SceneParser::parseVec2fText(U::getElementText(e), v);
         const double values[2] = {v[0], v[1]};
         return numbers(values, 2);
       }},
      {"matrix2", [](const TiXmlElement& e) { return numbers(U::parseMatrix2(e).e, 4); }},
      {"rotation", [](const TiXmlElement& e) { return rotationText(U::parseRotation(e)); }},
      {"rotation default",
       [](const TiXmlElement& e) { return rotationText(U::parseChildRotationWithDefault(e, "v")); }},
      {"allowed a b",
       [](const TiXmlElement& e) {
         // The check returns nothing and reports by throwing, so reaching the "ok" is the result.
         U::checkAllowedChildElements(e, onlyAB);
         return std::string("ok");
       }},
      {"allowed none",
       [](const TiXmlElement& e) {
         // Goes through SceneParser and not SceneParseUtils, so the refusal is expected under the
         // parser's exception class.
         SceneParser::checkAllowedChildElements(e, noChildren);
         return std::string("ok");
       }},
      {"one of",
       [](const TiXmlElement& e) {
         // Wants exactly one child element from the list: none, a second one, or one with another
         // name makes it throw.
         U::checkChildElementsOneOf(e, kindsWithRepeat);
         return std::string("ok");
       }},
  };
  return table;
}

// One row of the table. The failure form of the expected text has to match to the last character,
// location included.
struct Case {
  const char* xml;
  // Has to be a key of readers(); at() throws std::out_of_range for a name that isn't there.
  const char* reader;
  std::string expected;  // the value as text, or "<exception class>: <message>"
};

const std::string loc = locationOf("x", 1, 1);
// The class name in front shows which of the two parsers threw, where their messages are otherwise
// the same.
const std::string utilsFails = "SceneParseUtilsExcep: ";
const std::string parserFails = "SceneParserExcep: ";

// Runs each row through its named reader and compares either the value's text or the failure's
// text. A new reader needs an entry in readers() first and then its rows here.
TEST(SceneValueReaders, ReadOrFailExactly) {
  // Two wordings recur among the number failures. "Failed to parse" means no complete value could
  // be read, as with "abc", "-" or "1 2" for a Vec3. "Parse error while parsing" means a value was
  // read and something was left over: "0x10" reads 0 and leaves "x10", and "5.0" as an integer
  // reads 5 and leaves ".0". Numbers too large differ by type: a real becomes infinite, an integer
  // is refused.
  const Case cases[] = {
      // Text: text nodes joined, comments and nested elements skipped, CDATA kept, the first child read.
      {"<x><v>Hel<!-- c -->lo</v></x>", "string", "Hello"},
      {"<x><v>a<n>b</n>c</v></x>", "string", "ac"},
      {"<x><v><![CDATA[a<b]]> c</v></x>", "string", "a<b c"},
      {"<x><v/></x>", "string", ""},
      {"<x><v>first</v><v>second</v></x>", "string", "first"},
      {"<x> a <!-- b --> c </x>", "element text", " a  c "},
      {"<x><V>1</V></x>", "string", utilsFails + "could not find element 'v'." + loc},
      {"<x/>", "string default", "dflt"},
      {"<x><v>given</v></x>", "string default", "given"},
      {"<x><w/></x>", "child element", utilsFails + "Failed to find expected element 'v'." + loc},
      {"<x><v/></x>", "child element", "v"},
      // Booleans: the two words exactly.
      {"<x><v>true</v></x>", "bool", "true"},
      {"<x><v>false</v></x>", "bool", "false"},
      {"<x><v> true</v></x>", "bool", utilsFails + "Invalid boolean value (Should be 'true' or 'false')." + loc},
      {"<x><v>True</v></x>", "bool", utilsFails + "Invalid boolean value (Should be 'true' or 'false')." + loc},
      {"<x><v>1</v></x>", "bool", utilsFails + "Invalid boolean value (Should be 'true' or 'false')." + loc},
      {"<x><v></v></x>", "bool", utilsFails + "Invalid boolean value (Should be 'true' or 'false')." + loc},
      {"<x/>", "bool default", "true"},
      {"<x><v>yes</v></x>", "bool default", utilsFails + "Invalid boolean value (Should be 'true' or 'false')." + loc},
      // Reals: blanks, an 'f' suffix, out of range, no hexadecimal, infinity or NaN words.
      {"<x><v> \t2.25\n </v></x>", "real", "2.25"},
      {"<x><v>1.5f</v></x>", "real", "1.5"},
      {"<x><v>.5</v></x>", "real", "0.5"},
      {"<x><v>5.</v></x>", "real", "5"},
      {"<x><v>-1e-3</v></x>", "real", "-0.001"},
      {"<x><v>1e999</v></x>", "real", "inf"},
      {"<x><v>-1e999</v></x>", "real", "-inf"},
      {"<x><v>1.5ff</v></x>", "real", utilsFails + "Parse error while parsing double from '1.5ff'." + loc},
      {"<x><v>inf</v></x>", "real", utilsFails + "Failed to parse double from 'inf'." + loc},
      {"<x><v>nan</v></x>", "real", utilsFails + "Failed to parse double from 'nan'." + loc},
      {"<x><v>abc</v></x>", "real", utilsFails + "Failed to parse double from 'abc'." + loc},
      {"<x><v>.</v></x>", "real", utilsFails + "Failed to parse double from '.'." + loc},
      {"<x><v>0x10</v></x>", "real", utilsFails + "Parse error while parsing double from '0x10'." + loc},
      {"<x><v>1,5</v></x>", "real", utilsFails + "Parse error while parsing double from '1,5'." + loc},
      {"<x><v></v></x>", "real", utilsFails + "Failed to parse double from ''." + loc},
      // TinyXML keeps no text node of blanks only.
      {"<x><v> \n </v></x>", "real", utilsFails + "Failed to parse double from ''." + loc},
      {"<x/>", "real", utilsFails + "could not find element 'v'." + loc},
      {"<x/>", "real default", "7.5"},
      {"<x><v>bad</v></x>", "real default", utilsFails + "Failed to parse double from 'bad'." + loc},
      // Signed integers in 32 bits; a value beyond them is refused, not wrapped.
      {"<x><v>-5</v></x>", "int", "-5"},
      {"<x><v>+7</v></x>", "int", "7"},
      {"<x><v> 12 </v></x>", "int", "12"},
      {"<x><v>2147483647</v></x>", "int", "2147483647"},
      {"<x><v>-2147483648</v></x>", "int", "-2147483648"},
      {"<x><v>2147483648</v></x>", "int",
       utilsFails + "Value out of range while parsing integer from '2147483648' (-2147483648 to 2147483647)." + loc},
      {"<x><v>-2147483649</v></x>", "int",
       utilsFails + "Value out of range while parsing integer from '-2147483649' (-2147483648 to 2147483647)." + loc},
      {"<x><v>4294967297</v></x>", "int",
       utilsFails + "Value out of range while parsing integer from '4294967297' (-2147483648 to 2147483647)." + loc},
      {"<x><v>99999999999999999999999</v></x>", "int",
       utilsFails +
           "Value out of range while parsing integer from '99999999999999999999999' (-2147483648 to "
           "2147483647)." +
           loc},
      {"<x><v>5.0</v></x>", "int", utilsFails + "Parse error while parsing integer from '5.0'." + loc},
      {"<x><v></v></x>", "int", utilsFails + "Failed to parse integer from ''." + loc},
      {"<x><v>-</v></x>", "int", utilsFails + "Failed to parse integer from '-'." + loc},
      {"<x><v>abc</v></x>", "int", utilsFails + "Failed to parse integer from 'abc'." + loc},
      {"<x/>", "int default", "-3"},
      {"<x><v>2x</v></x>", "int default", utilsFails + "Parse error while parsing integer from '2x'." + loc},
      // Unsigned integers: digits only, no sign, 32 bits; a value beyond them is refused, not wrapped.
      {"<x><v> 3 </v></x>", "uint", "3"},
      {"<x><v>4294967295</v></x>", "uint", "4294967295"},
      {"<x><v>4294967296</v></x>", "uint",
       utilsFails + "Value out of range while parsing unsigned integer from '4294967296' (0 to 4294967295)." + loc},
      {"<x><v>-5</v></x>", "uint", utilsFails + "Failed to parse unsigned integer from '-5'." + loc},
      {"<x><v>+7</v></x>", "uint", utilsFails + "Failed to parse unsigned integer from '+7'." + loc},
      {"<x><v></v></x>", "uint", utilsFails + "Failed to parse unsigned integer from ''." + loc},
      {"<x><v>3x</v></x>", "uint", utilsFails + "Parse error while parsing unsigned integer from '3x'." + loc},
      {"<x>12</x>", "uint text", "12"},
      {"<x>1 2</x>", "uint text", utilsFails + "Parse error while parsing unsigned integer from '1 2'."},
      // Vectors.
      {"<x><v> 1 2 3 </v></x>", "vec3", "1 2 3"},
      {"<x><v>1-2 3</v></x>", "vec3", "1 -2 3"},
      {"<x><v>1f 2F 3f</v></x>", "vec3", "1 2 3"},
      {"<x><v>1 2</v></x>", "vec3", utilsFails + "Failed to parse Vec3 from '1 2'." + loc},
      {"<x><v>1 2 3 4</v></x>", "vec3", utilsFails + "Parse error while parsing Vec3 from '1 2 3 4'." + loc},
      {"<x><v>1,2,3</v></x>", "vec3", utilsFails + "Failed to parse Vec3 from '1,2,3'." + loc},
      {"<x><v></v></x>", "vec3", utilsFails + "Failed to parse Vec3 from ''." + loc},
      {"<x><v>0.5 4</v></x>", "vec2", "0.5 4"},
      {"<x><v>1</v></x>", "vec2", utilsFails + "Failed to parse Vec2 from '1'." + loc},
      {"<x><v>1 2 3</v></x>", "vec2", utilsFails + "Parse error while parsing Vec2 from '1 2 3'." + loc},
      {"<x><v>1 2 3 4</v></x>", "parser vec3", parserFails + "Parse error while parsing Vec3 from '1 2 3 4'." + loc},
      {"<x/>", "parser vec3", parserFails + "could not find element 'v'." + loc},
      {"<x><v>1 2 3</v></x>", "parser vec2", parserFails + "Parse error while parsing Vec2 from '1 2 3'." + loc},
      {"<x>1 2 3</x>", "vec3f text", "1 2 3"},
      {"<x>1 2 x</x>", "vec3f text",
       "1 2 9 / " + parserFails + "Syntax error while parsing real 3-vector from '1 2 x'"},
      {"<x>1 2 3 4</x>", "vec3f text",
       "1 2 3 / " + parserFails + "Syntax error while parsing real 3-vector from '1 2 3 4'"},
      {"<x>1 2</x>", "vec2f text", "1 2"},
      {"<x>1</x>", "vec2f text", parserFails + "syntax error while parsing Vec2"},
      // The 2x2 matrix: four numbers, the rest not looked at.
      {"<x><matrix>1 2 3 4</matrix></x>", "matrix2", "1 2 3 4"},
      {"<x><matrix>1 2 3 4 five</matrix></x>", "matrix2", "1 2 3 4"},
      {"<x><matrix>1 2 3</matrix></x>", "matrix2", utilsFails + "syntax error while parsing Matrix2." + loc},
      {"<x/>", "matrix2", utilsFails + "could not find element 'matrix'." + loc},
      // Rotations.
      {"<x><matrix>1 2 3 4 5 6 7 8 9</matrix></x>", "rotation", "matrix 1 2 3 4 5 6 7 8 9"},
      {"<x><matrix>1 2 3 4 5 6 7 8 9 10</matrix></x>", "rotation", "matrix 1 2 3 4 5 6 7 8 9"},
      {"<x><matrix>1 2 3 4 5 6 7 8</matrix></x>", "rotation", utilsFails + "syntax error while parsing Matrix." + loc},
      {"<x><axis_rotation><axis>0 0 2</axis><angle>1.5</angle></axis_rotation></x>", "rotation",
       "axis 0 0 2 angle 1.5"},
      {"<x>\n  <axis_rotation><axis>0 0 1</axis><angle>1</angle><speed/></axis_rotation>\n</x>", "rotation",
       utilsFails + "Found unexpected element 'speed'." + locationOf("axis_rotation", 2, 3)},
      {"<x><axis_rotation><angle>1</angle></axis_rotation></x>", "rotation",
       utilsFails + "could not find element 'axis'." + locationOf("axis_rotation", 1, 4)},
      {"<x><matrix>1 0 0 0 1 0 0 0 1</matrix><axis_rotation/></x>", "rotation",
       utilsFails + "Found unexpected element 'axis_rotation,  already parsed mutually exclusive element 'matrix'." +
           loc},
      {"<rotation/>", "rotation",
       utilsFails + "Failed to find child for element 'rotation' - Child should be one of 'axis_rotation', 'matrix'." +
           locationOf("rotation", 1, 1)},
      {"<x><euler/></x>", "rotation", utilsFails + "Found unexpected element 'euler'." + loc},
      {"<x/>", "rotation default", "matrix 1 0 0 0 1 0 0 0 1"},
      {"<x><v><axis_rotation><axis>1 0 0</axis><angle>-2</angle></axis_rotation></v></x>", "rotation default",
       "axis 1 0 0 angle -2"},
      // Child checks: the parent's place, repeats allowed, text ignored.
      {"<x><a/><b/><a/>text</x>", "allowed a b", "ok"},
      {"<x><a/><c/><d/></x>", "allowed a b", utilsFails + "Found unexpected element 'c'." + loc},
      {"<x>only text<!-- and a comment --></x>", "allowed none", "ok"},
      {"<x>text<a/></x>", "allowed none", parserFails + "Found unexpected element 'a'." + loc},
      {"<x><latlong/></x>", "one of", "ok"},
      {"<x><latlong/><b/></x>", "one of", utilsFails + "Found unexpected element 'b'." + loc},
      {"<x><spherical/><spherical/></x>", "one of",
       utilsFails + "Found unexpected element 'spherical,  already parsed mutually exclusive element 'spherical'." +
           loc},
      {"<x>text</x>", "one of",
       utilsFails + "Failed to find child for element 'x' - Child should be one of 'latlong', 'spherical'." + loc},
  };
  // A mismatch is recorded and the loop goes on, so one run shows all the rows that differ, unless
  // a snippet fails to parse.
  for (const Case& c : cases) {
    // Parsed anew for each row, so rows share no state and the lines and columns in the locations
    // count from the row's own text.
    const Snippet snippet(c.xml);
    // Checked before root() is used, and it ends the whole test: a snippet that isn't well-formed
    // XML is a mistake in the table, not a result of the reader.
    ASSERT_TRUE(snippet.parsed()) << c.xml;
    // Stays empty when the reader throws, and is then not used.
    std::string got;
    // The handler gives the class and message as one text, or kNothingThrown when the reader
    // returned.
    const std::string failure = parserFailureOf([&] { got = readers().at(c.reader)(snippet.root()); });
    // Picks the side to compare: <v> 12 </v> as "int" throws nothing, so "12" is compared;
    // <v>5.0</v> throws, so the failure text is. A row that expects a failure but reads a value
    // therefore fails and shows that value.
    EXPECT_EQ(failure == testsupport::kNothingThrown ? got : failure, c.expected) << c.reader << " on " << c.xml;
  }
}

// Pins the location text literally. The table builds its locations with locationOf, so this is
// where the exact wording is spelt out.
TEST(SceneValueReaders, LocationTextCountsFromOne) {
  const Snippet snippet("<root>\n\n    <x/></root>");
  const TiXmlElement& x = *snippet.root().FirstChildElement();
  // The text begins with two blanks because it is put straight after the full stop of a message.
  EXPECT_EQ(SceneParseUtils::getElementPathText(x).toStdString(), "  (In element 'x', around line 3, column 5)");
  EXPECT_EQ(SceneParser::getElementLocationText(snippet.root()).toStdString(),
            "  (In element 'root', around line 1, column 1)");
}

}  // namespace
}  // namespace Zorvan
