/*
 * Turns the text of XML child elements into typed values such as strings, booleans, numbers,
 * vectors and rotations. A required reader finds the child, takes its text and parses it, and on
 * failure throws SceneParseUtilsExcep with the element's place in the message; its WithDefault
 * partner tests for the child first. Reals go through the shared Parser class, while integers go
 * through a local reader that checks the range as well. No state is kept between calls.
 */
#include "sdk/parser/SceneParseUtils.h"

#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "sdk/parser/ChildElementChecks.h"
#include "utils/text/Parser.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/TinyXMLWrapper.h"

namespace Zorvan::SceneParseUtils {

namespace {

// Being noreturn, it lets a function with a result, such as parseChildBool, end in a call to it
// without a return statement.
[[noreturn]] void fail(const String& message) { throw SceneParseUtilsExcep(message); }

// "Failed to parse <kind> from '<text>'." or "Parse error while parsing <kind> from '<text>'.", with the place.
[[noreturn]] void failNumbers(NumberListResult result, const char* kind, const String& text,
                              const TiXmlElement& element) {
  const char* lead = result == NumberListResult::NumberMissing ? "Failed to parse " : "Parse error while parsing ";
  fail(String(lead) + String(kind) + String(" from '") + text + String("'.") + getElementPathText(element));
}

// The member pointer selects parseDouble or parseFloat, so both public readers share this loop.
// Numbers are stored as they are read: after NumberMissing the first entries of out may already
// have changed.
template <typename Number>
NumberListResult readNumbers(const String& text, Number* out, int count, bool (Parser::*parseNumber)(Number&)) {
  // The parser counts in 32 bits; no list of a few numbers is that long.
  if (text.size() > std::numeric_limits<uint32_t>::max()) return NumberListResult::NumberMissing;
  Parser parser(text.data(), static_cast<uint32_t>(text.size()));
  for (int i = 0; i < count; ++i) {
    parser.parseWhiteSpace();
    if (!(parser.*parseNumber)(out[i])) return NumberListResult::NumberMissing;
  }
  parser.parseWhiteSpace();
  // With a count of 3, the text "1 2" ends as NumberMissing, while "1 2 3 4" gives TextLeftOver
  // with 1, 2 and 3 already stored. Callers decide whether leftover text matters.
  return parser.currentPos == parser.textSize ? NumberListResult::Read : NumberListResult::TextLeftOver;
}

// Leftover text is an error here, so a Vec3 child must hold exactly three numbers. The matrix
// readers call readDoubles directly because they tolerate it.
template <int count>
void parseChildDoubles(const TiXmlElement& element, const char* name, const char* kind, double* out) {
  const String text = parseChildString(element, name);
  const NumberListResult result = readDoubles(text, out, count);
  if (result != NumberListResult::Read) failNumbers(result, kind, text, element);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// NoDigit covers an empty text, blanks alone and a lone sign. TextLeftOver takes precedence over
// OutOfRange, because the whole text is read before the value is compared.
enum class IntegerResult { Read, NoDigit, TextLeftOver, OutOfRange };

// Describes one integer type to the shared reader: its wording in messages, whether a sign may
// appear, and its inclusive limits. The limits are int64_t so that the full ranges of both int32_t
// and uint32_t fit.
struct IntegerKind {
  const char* name;
  bool signAllowed;
  int64_t min;
  int64_t max;
};
constexpr IntegerKind kInt32{"integer", true, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
constexpr IntegerKind kUInt32{"unsigned integer", false, 0, std::numeric_limits<uint32_t>::max()};

// Blanks, a sign where the kind allows one, decimal digits and blanks, exactly that, for a value the kind holds.
IntegerResult readInteger(const String& text, const IntegerKind& kind, int64_t& out) {
  uint64_t pos = 0;
  const uint64_t size = text.size();
  while (pos < size && isBlank(text[pos])) ++pos;
  bool negative = false;
  // For a kind without a sign the character is not consumed, so both "-5" and "+5" end as NoDigit
  // for an unsigned integer.
  if (kind.signAllowed && pos < size && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos >= size || text[pos] < '0' || text[pos] > '9') return IntegerResult::NoDigit;
  // Past this magnitude every value is out of range; further digits are only read over.
  constexpr uint64_t kBeyondEveryKind = uint64_t(1) << 40;
  // A digit is added only while the magnitude is below 2^40, so it stays under 10 x 2^40 however
  // long the text is. That fits int64_t, and a value frozen this way is still beyond both kinds.
  uint64_t magnitude = 0;
  for (; pos < size && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    if (magnitude < kBeyondEveryKind) magnitude = magnitude * 10 + static_cast<uint64_t>(text[pos] - '0');
  while (pos < size && isBlank(text[pos])) ++pos;
  if (pos != size) return IntegerResult::TextLeftOver;
  // Applying the sign in 64 bits lets "-2147483648" pass for int32_t although its magnitude alone
  // is one above the largest int32_t; "2147483648" without the sign is out of range.
  const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value < kind.min || value > kind.max) return IntegerResult::OutOfRange;
  // Written on success alone, so a failed read leaves the caller's value as it was.
  out = value;
  return IntegerResult::Read;
}

String integerMessage(IntegerResult result, const IntegerKind& kind, const String& text) {
  const std::string quoted = std::string(kind.name) + " from '" + text.toStdString() + "'";
  switch (result) {
    case IntegerResult::NoDigit:
      return String(("Failed to parse " + quoted + ".").c_str());
    case IntegerResult::TextLeftOver:
      return String(("Parse error while parsing " + quoted + ".").c_str());
    // Stands for OutOfRange. Read does not arrive here, since parseInteger asks for a message only
    // after a failure.
    default:
      return String(("Value out of range while parsing " + quoted + " (" + std::to_string(kind.min) + " to " +
                     std::to_string(kind.max) + ").")
                        .c_str());
  }
}

// The text's value as the kind, or the reader's message (with the place when element is given).
int64_t parseInteger(const String& text, const IntegerKind& kind, const TiXmlElement* element) {
  int64_t value = 0;
  const IntegerResult result = readInteger(text, kind, value);
  if (result != IntegerResult::Read)
    fail(integerMessage(result, kind, text) + (element ? getElementPathText(*element) : String()));
  return value;
}

// With several children of the same name the first one is used and the others are ignored.
const TiXmlElement* findChild(const TiXmlElement& element, const char* name) { return element.FirstChildElement(name); }

}  // namespace

NumberListResult readDoubles(const String& text, double* out, int count) {
  return readNumbers<double>(text, out, count, &Parser::parseDouble);
}

NumberListResult readFloats(const String& text, float* out, int count) {
  return readNumbers<float>(text, out, count, &Parser::parseFloat);
}

// The leading blanks let callers append the result directly to a finished sentence.
String getElementPathText(const TiXmlElement& element) {
  return String("  (In element '") + String(element.Value()) + String("', around line ") +
         String(StringUtils::int32ToString(element.Row())) + String(", column ") +
         String(StringUtils::int32ToString(element.Column())) + String(")");
}

void checkAllowedChildElements(const TiXmlElement& element, ElementNames names) {
  if (const TiXmlElement* child = ChildElementChecks::firstNotAllowed(element, names))
    fail(ChildElementChecks::unexpectedElementMessage(*child, element));
}

void checkChildElementsOneOf(const TiXmlElement& element, ElementNames names) {
  // The message doubles as the verdict: empty means that exactly one of the names is present.
  const String message = ChildElementChecks::notExactlyOneOfMessage(element, names);
  if (!message.empty()) fail(message);
}

String getElementText(const TiXmlElement& element) { return String(TinyXMLWrapper::getContents(element)); }

// The reference points into the parsed document, so it must not outlive the TiXmlDocument that
// owns the element.
const TiXmlElement& getChildElement(const TiXmlElement& element, const char* name) {
  const TiXmlElement* child = findChild(element, name);
  if (!child)
    fail(String("Failed to find expected element '") + String(name) + String("'.") + getElementPathText(element));
  return *child;
}

String parseChildString(const TiXmlElement& element, const char* name) {
  const TiXmlElement* child = findChild(element, name);
  if (!child) fail(String("could not find element '") + String(name) + String("'.") + getElementPathText(element));
  return getElementText(*child);
}

// Presence decides, not content: a child that exists is parsed and its text used, even when empty.
// The other WithDefault readers follow the same rule, so a malformed number throws instead of
// falling back to the default.
String parseChildStringWithDefault(const TiXmlElement& element, const char* name, const String& defaultValue) {
  return findChild(element, name) ? parseChildString(element, name) : defaultValue;
}

bool parseChildBool(const TiXmlElement& element, const char* name) {
  const String text = parseChildString(element, name);
  // The comparison is exact, so spellings such as "True" or "1" are rejected.
  if (text == "true") return true;
  if (text == "false") return false;
  fail(String("Invalid boolean value (Should be 'true' or 'false').") + getElementPathText(element));
}

bool parseChildBoolWithDefault(const TiXmlElement& element, const char* name, bool defaultValue) {
  return findChild(element, name) ? parseChildBool(element, name) : defaultValue;
}

double parseChildReal(const TiXmlElement& element, const char* name) {
  double value = 0.0;
  parseChildDoubles<1>(element, name, "double", &value);
  return value;
}

double parseChildRealWithDefault(const TiXmlElement& element, const char* name, double defaultValue) {
  return findChild(element, name) ? parseChildReal(element, name) : defaultValue;
}

int32_t parseChildInt(const TiXmlElement& element, const char* name) {
  // The cast loses nothing, as parseInteger has already held the value to the limits in kInt32.
  return static_cast<int32_t>(parseInteger(parseChildString(element, name), kInt32, &element));
}

int32_t parseChildIntWithDefault(const TiXmlElement& element, const char* name, int32_t defaultValue) {
  return findChild(element, name) ? parseChildInt(element, name) : defaultValue;
}

uint32_t parseChildUnsignedInt(const TiXmlElement& element, const char* name) {
  return static_cast<uint32_t>(parseInteger(parseChildString(element, name), kUInt32, &element));
}

// There is no element to point at, so null is passed and the error message carries no place.
uint32_t parseUnsignedInt(const String& text) { return static_cast<uint32_t>(parseInteger(text, kUInt32, nullptr)); }

Vec2d parseChildVec2(const TiXmlElement& element, const char* name) {
  double values[2] = {0.0, 0.0};
  parseChildDoubles<2>(element, name, "Vec2", values);
  return Vec2d{values[0], values[1]};
}

Vec3d parseChildVec3(const TiXmlElement& element, const char* name) {
  double values[3] = {0.0, 0.0, 0.0};
  parseChildDoubles<3>(element, name, "Vec3", values);
  return Vec3d{values[0], values[1], values[2]};
}

Matrix2d parseMatrix2(const TiXmlElement& element) {
  const String text = parseChildString(element, "matrix");
  Matrix2d matrix;
  // Only the four numbers count; a missing one fails, anything after them is ignored.
  if (readDoubles(text, matrix.e, 4) == NumberListResult::NumberMissing)
    fail(String("syntax error while parsing Matrix2.") + getElementPathText(element));
  return matrix;
}

Reference<Rotation> parseRotation(const TiXmlElement& element) {
  static const char* const kinds[] = {"matrix", "axis_rotation", nullptr};
  // Exactly one of the two children is present after this call. The code below relies on that when
  // it dereferences the axis_rotation child without a null test.
  checkChildElementsOneOf(element, kinds);

  if (element.FirstChild("matrix")) {
    const String text = parseChildString(element, "matrix");
    Reference<MatrixRotation> rotation(new MatrixRotation());
    // The nine numbers fill the matrix in the order written, and text after them is ignored, as in
    // parseMatrix2.
    if (readDoubles(text, rotation->matrix, 9) == NumberListResult::NumberMissing)
      fail(String("syntax error while parsing Matrix.") + getElementPathText(element));
    return rotation;
  }

  const TiXmlElement& axisRotation = *element.FirstChildElement("axis_rotation");
  static const char* const axisChildren[] = {"axis", "angle", nullptr};
  checkAllowedChildElements(axisRotation, axisChildren);
  const Vec3d axis = parseChildVec3(axisRotation, "axis");
  const double angle = parseChildReal(axisRotation, "angle");
  // Axis and angle are passed on as written; nothing here normalises the axis or converts the
  // angle.
  return Reference<Rotation>(new AxisRotation(axis, angle));
}

Reference<Rotation> parseChildRotationWithDefault(const TiXmlElement& element, const char* name) {
  if (const TiXmlElement* child = findChild(element, name)) return parseRotation(*child);
  // Each call makes a new object, so elements without a rotation do not share one that a later
  // change could alter for all of them.
  return Reference<Rotation>(new MatrixRotation());
}

void test() {
  static const char sample[] = "<root><a>1.5</a><b> 2 <!-- two --></b><c>true</c><d>Hel<!-- split -->lo</d></root>";
  TiXmlDocument doc;
  doc.Parse(sample);
  if (const TiXmlElement* root = doc.FirstChildElement()) (void)root->FirstChildElement();
}

}  // namespace Zorvan::SceneParseUtils
