/*
 * Writes the lines of the scene document that the header's inline writers don't finish themselves.
 * A writer first asks the stream for room for the longest possible line, stores the text straight
 * into it and advances past what was used. When there is no room, the same line goes out in pieces
 * through append, so both ways must give the same bytes. String values are first sorted into
 * CDATA, escaped or plain text.
 */
#include "sdk/scene/XMLElementWriters.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/scene/KeyframeElementParts.h"
#include "utils/files/FileUtils.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/XMLEscape.h"

namespace Zorvan {

namespace xmlline {

// The slow half of writeTagLine. It adds no newline of its own: that has to come in with close.
void appendTagLine(OStream& stream, unsigned depth, std::string_view open, std::string_view name,
                   std::string_view close) {
  stream.appendTabs(depth);
  stream.append(open);
  stream.append(name);
  stream.append(close);
}

namespace {

// TABs and "<name>": the start of a one-value element that goes piece by piece.
void appendStart(OStream& stream, unsigned depth, std::string_view name) {
  stream.appendTabs(depth);
  stream.append('<');
  stream.append(name);
  stream.append('>');
}

// "</name>" and LF.
void appendEnd(OStream& stream, std::string_view name) {
  stream.append(std::string_view("</", 2));
  stream.append(name);
  stream.append(std::string_view(">\n", 2));
}

}  // namespace

void appendIntegerElement(OStream& stream, unsigned depth, std::string_view name, int64_t value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters. to_chars adds no
  // terminating zero, so the length comes from the end pointer.
  char text[24];
  appendStart(stream, depth, name);
  stream.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
  appendEnd(stream, name);
}

void appendNumbersElement(OStream& stream, unsigned depth, std::string_view name, const double* values, size_t count) {
  appendStart(stream, depth, name);
  for (size_t i = 0; i < count; ++i) {
    // Spaces go between numbers only, unlike writeNumberLine, which puts one after each.
    if (i > 0) stream.append(' ');
    appendNumber(stream, values[i]);
  }
  appendEnd(stream, name);
}

}  // namespace xmlline

namespace {

using xmlline::appendEnd;
using xmlline::appendStart;

bool isWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// An XML reader would trim or merge this whitespace in ordinary text, so such values go in CDATA.
bool needsCDATA(std::string_view value) {
  // front and back may not be called on an empty view.
  if (value.empty()) return false;
  if (isWhitespace(value.front()) || isWhitespace(value.back())) return true;
  // A single space inside is fine: "a b" stays ordinary text, while "a  b" with two spaces, or "
  // a", needs CDATA.
  for (size_t i = 1; i < value.size(); ++i)
    if (isWhitespace(value[i - 1]) && isWhitespace(value[i])) return true;
  return false;
}

}  // namespace

void writeBoolElement(OStream& stream, unsigned depth, std::string_view name, bool value) {
  // The tag line stops after "</", so the name and the closing ">" with its newline have to follow
  // at once.
  xmlline::writeTagLine(stream, depth, "<", name, value ? ">true</" : ">false</");
  stream.append(name);
  stream.append(std::string_view(">\n", 2));
}

void appendNumber(OStream& stream, double value) {
  // formatDouble returns the end of the text it wrote, and the difference from the start is the
  // length.
  char text[StringUtils::kMaxDoubleTextLength];
  stream.append(text, static_cast<size_t>(StringUtils::formatDouble(text, value) - text));
}

void writeNumberLine(OStream& stream, unsigned depth, const double* values, size_t count) {
  // Each number may take its longest text plus one space, and the last byte is for the newline.
  // The room is an upper limit; advance keeps just the part written.
  if (char* at = stream.room(xmlline::lineRoom(depth, count * (StringUtils::kMaxDoubleTextLength + 1) + 1))) {
    at = xmlline::putTabs(at, depth);
    for (size_t i = 0; i < count; ++i) {
      at = StringUtils::formatDouble(at, values[i]);
      *at++ = ' ';
    }
    *at++ = '\n';
    stream.advance(at);
    return;
  }
  stream.appendTabs(depth);
  for (size_t i = 0; i < count; ++i) {
    appendNumber(stream, values[i]);
    stream.append(' ');
  }
  stream.append('\n');
}

void writeStringElement(OStream& stream, unsigned depth, std::string_view name, const String& value) {
  const std::string_view text = value.view();
  // Comes before the plain text test, because a value with doubled spaces may hold nothing to
  // escape and still need CDATA.
  if (needsCDATA(text)) {
    std::string section;
    XMLEscape::appendCDATASection(section, text);
    appendStart(stream, depth, name);
    stream.append(section);
    appendEnd(stream, name);
  } else if (!XMLEscape::isPlainText(text)) {
    // Escaping can lengthen the text, so it is built aside first and its size need not be
    // foreseen.
    std::string escaped;
    XMLEscape::appendEscapedText(escaped, text);
    appendStart(stream, depth, name);
    stream.append(escaped);
    appendEnd(stream, name);
  } else if (char* at = stream.room(xmlline::elementRoom(depth, name, text.size()))) {
    // For name "a", text "hi" and depth 2, the room asked for is 16 + 2 + 6 + 2 = 26 bytes though
    // 12 are kept, as putTabs stores sixteen tabs whatever the smaller depth.
    at = xmlline::putText(xmlline::putStart(at, depth, name), text);
    stream.advance(xmlline::putEnd(at, name));
  } else {
    appendStart(stream, depth, name);
    stream.append(text);
    appendEnd(stream, name);
  }
}

void writePathElement(OStream& stream, unsigned depth, std::string_view name, const String& path,
                      const WriteOptions& options) {
  // An empty path is passed on as it is, so that it can't turn into the scene directory.
  if (!path.empty() && options.absolutePaths) {
    const String joined(FileUtils::join(options.sceneDirectory.toStdString(), path.toStdString()));
    writeStringElement(stream, depth, name, joined);
  } else {
    writeStringElement(stream, depth, name, path);
  }
}

void writeAxisAngleElement(const AxisAngle& axisAngle, OStream& stream, unsigned depth) {
  // Two sibling elements with no tag around them: the caller opens and closes the parent.
  writeVec3Element(stream, depth, "axis", axisAngle.axis);
  writeDoubleElement(stream, depth, "angle", axisAngle.angle);
}

void writeKeyframeElement(const KeyFrame& keyFrame, OStream& stream, unsigned depth) {
  // The three calls together make one element, so their order is fixed and none can be left out.
  writeKeyframeStart(stream, depth, keyFrame.time);
  writeKeyframePos(stream, depth, keyFrame.pos);
  writeKeyframeEnd(stream, depth, keyFrame.axis, keyFrame.angle);
}

String toString(double value) { return String(StringUtils::doubleToString(value)); }

String toString(uint32_t value) { return String(StringUtils::uInt32ToString(value)); }

// Escapes only; unlike writeStringElement it doesn't choose CDATA for awkward whitespace.
String xmlEncode(const String& text) { return String(XMLEscape::escapeText(text.view())); }

}  // namespace Zorvan
