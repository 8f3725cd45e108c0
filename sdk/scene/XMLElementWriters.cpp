#include "sdk/scene/XMLElementWriters.h"

#include <charconv>
#include <string>
#include <string_view>

#include "utils/FileUtils.h"
#include "utils/StringUtils.h"
#include "utils/XMLEscape.h"

namespace Zorvan {

namespace {

// Every line goes into the stream piece by piece: no line, number or value is put together in a string first.

template <class Integer>
void appendInteger(OStream& stream, Integer value) {
  char text[24];
  stream.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
}

// TABs and "<name>": the start of every one-value element.
void appendStart(OStream& stream, unsigned depth, const char* name) {
  stream.appendTabs(depth);
  stream.append('<');
  stream.append(std::string_view(name));
  stream.append('>');
}

// "</name>" and LF.
void appendEnd(OStream& stream, const char* name) {
  stream.append(std::string_view("</", 2));
  stream.append(std::string_view(name));
  stream.append(std::string_view(">\n", 2));
}

void writeTagLine(OStream& stream, unsigned depth, std::string_view open, const char* name, std::string_view close) {
  stream.appendTabs(depth);
  stream.append(open);
  stream.append(std::string_view(name));
  stream.append(close);
}

bool isWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// An XML reader would trim or merge this whitespace in ordinary text, so such values go in CDATA.
bool needsCDATA(std::string_view value) {
  if (value.empty()) return false;
  if (isWhitespace(value.front()) || isWhitespace(value.back())) return true;
  for (size_t i = 1; i < value.size(); ++i)
    if (isWhitespace(value[i - 1]) && isWhitespace(value[i])) return true;
  return false;
}

}  // namespace

void writeOpenTag(OStream& stream, unsigned depth, const char* name) { writeTagLine(stream, depth, "<", name, ">\n"); }

void writeCloseTag(OStream& stream, unsigned depth, const char* name) {
  writeTagLine(stream, depth, "</", name, ">\n");
}

void writeEmptyElement(OStream& stream, unsigned depth, const char* name) {
  writeTagLine(stream, depth, "<", name, "/>\n");
}

void writeBoolElement(OStream& stream, unsigned depth, const char* name, bool value) {
  appendStart(stream, depth, name);
  stream.append(value ? std::string_view("true") : std::string_view("false"));
  appendEnd(stream, name);
}

void writeIntElement(OStream& stream, unsigned depth, const char* name, int32_t value) {
  appendStart(stream, depth, name);
  appendInteger(stream, value);
  appendEnd(stream, name);
}

void writeUIntElement(OStream& stream, unsigned depth, const char* name, uint32_t value) {
  appendStart(stream, depth, name);
  appendInteger(stream, value);
  appendEnd(stream, name);
}

void writeDoubleElement(OStream& stream, unsigned depth, const char* name, double value) {
  appendStart(stream, depth, name);
  appendNumber(stream, value);
  appendEnd(stream, name);
}

void appendNumber(OStream& stream, double value) {
  char text[StringUtils::kMaxDoubleTextLength];
  stream.append(text, static_cast<size_t>(StringUtils::formatDouble(text, value) - text));
}

namespace {

void appendNumbers(OStream& stream, const double* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) stream.append(' ');
    appendNumber(stream, values[i]);
  }
}

}  // namespace

void writeVec3Element(OStream& stream, unsigned depth, const char* name, const Vec3d& value) {
  const double values[3] = {value.x, value.y, value.z};
  appendStart(stream, depth, name);
  appendNumbers(stream, values, 3);
  appendEnd(stream, name);
}

void writeVec2Element(OStream& stream, unsigned depth, const char* name, double x, double y) {
  const double values[2] = {x, y};
  appendStart(stream, depth, name);
  appendNumbers(stream, values, 2);
  appendEnd(stream, name);
}

void writeMatrix2Element(OStream& stream, unsigned depth, const char* name, const double entries[4]) {
  appendStart(stream, depth, name);
  appendNumbers(stream, entries, 4);
  appendEnd(stream, name);
}

void writeStringElement(OStream& stream, unsigned depth, const char* name, const String& value) {
  const std::string_view text = value.view();
  appendStart(stream, depth, name);
  if (needsCDATA(text)) {
    std::string section;
    XMLEscape::appendCDATASection(section, text);
    stream.append(section);
  } else if (XMLEscape::isPlainText(text)) {
    stream.append(text);
  } else {
    std::string escaped;
    XMLEscape::appendEscapedText(escaped, text);
    stream.append(escaped);
  }
  appendEnd(stream, name);
}

void writePathElement(OStream& stream, unsigned depth, const char* name, const String& path,
                      const WriteOptions& options) {
  if (!path.empty() && options.absolutePaths) {
    const String joined(FileUtils::join(options.sceneDirectory.toStdString(), path.toStdString()));
    writeStringElement(stream, depth, name, joined);
  } else {
    writeStringElement(stream, depth, name, path);
  }
}

void writeAxisAngleElement(const AxisAngle& axisAngle, OStream& stream, unsigned depth) {
  writeVec3Element(stream, depth, "axis", axisAngle.axis);
  writeDoubleElement(stream, depth, "angle", axisAngle.angle);
}

void writeKeyframeElement(const KeyFrame& keyFrame, OStream& stream, unsigned depth) {
  writeOpenTag(stream, depth, "keyframe");
  writeDoubleElement(stream, depth + 1, "time", keyFrame.time);
  writeVec3Element(stream, depth + 1, "pos", keyFrame.pos);
  writeOpenTag(stream, depth + 1, "rotation_quaternion");
  writeVec3Element(stream, depth + 2, "axis", keyFrame.axis);
  writeDoubleElement(stream, depth + 2, "angle", keyFrame.angle);
  writeCloseTag(stream, depth + 1, "rotation_quaternion");
  writeCloseTag(stream, depth, "keyframe");
}

String toString(double value) { return String(StringUtils::doubleToString(value)); }

String toString(uint32_t value) { return String(StringUtils::uInt32ToString(value)); }

String xmlEncode(const String& text) { return String(XMLEscape::escapeText(text.view())); }

}  // namespace Zorvan
