#include "sdk/scene/XMLElementWriters.h"

#include <string>
#include <string_view>

#include "utils/FileUtils.h"
#include "utils/StringUtils.h"
#include "utils/XMLEscape.h"

namespace Zorvan {

namespace {

// Each line is put together here and handed to the stream once.
void appendTabs(std::string& line, unsigned depth) { line.append(depth, '\t'); }

void writeLine(OStream& stream, const std::string& line) { stream.writeString(String(line)); }

// TABs, "<name>", value, "</name>", LF: the shape of every one-value element.
void writeValueElement(OStream& stream, unsigned depth, const char* name, std::string_view value) {
  std::string line;
  appendTabs(line, depth);
  line += '<';
  line += name;
  line += '>';
  line += value;
  line += "</";
  line += name;
  line += ">\n";
  writeLine(stream, line);
}

void writeTagLine(OStream& stream, unsigned depth, const char* open, const char* name, const char* close) {
  std::string line;
  appendTabs(line, depth);
  line += open;
  line += name;
  line += close;
  writeLine(stream, line);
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
  writeValueElement(stream, depth, name, StringUtils::boolToString(value));
}

void writeIntElement(OStream& stream, unsigned depth, const char* name, int32_t value) {
  writeValueElement(stream, depth, name, StringUtils::int32ToString(value));
}

void writeUIntElement(OStream& stream, unsigned depth, const char* name, uint32_t value) {
  writeValueElement(stream, depth, name, StringUtils::uInt32ToString(value));
}

void writeDoubleElement(OStream& stream, unsigned depth, const char* name, double value) {
  writeValueElement(stream, depth, name, StringUtils::doubleToString(value));
}

void writeVec3Element(OStream& stream, unsigned depth, const char* name, const Vec3d& value) {
  const std::string text = StringUtils::doubleToString(value.x) + " " + StringUtils::doubleToString(value.y) + " " +
                           StringUtils::doubleToString(value.z);
  writeValueElement(stream, depth, name, text);
}

void writeVec2Element(OStream& stream, unsigned depth, const char* name, double x, double y) {
  writeValueElement(stream, depth, name, StringUtils::doubleToString(x) + " " + StringUtils::doubleToString(y));
}

void writeMatrix2Element(OStream& stream, unsigned depth, const char* name, const double entries[4]) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text += ' ';
    text += StringUtils::doubleToString(entries[i]);
  }
  writeValueElement(stream, depth, name, text);
}

void writeStringElement(OStream& stream, unsigned depth, const char* name, const String& value) {
  const std::string_view text = value.view();
  std::string line;
  line.reserve(depth + 2 * std::char_traits<char>::length(name) + text.size() + 20);
  appendTabs(line, depth);
  line += '<';
  line += name;
  line += '>';
  if (needsCDATA(text))
    XMLEscape::appendCDATASection(line, text);
  else
    XMLEscape::appendEscapedText(line, text);
  line += "</";
  line += name;
  line += ">\n";
  writeLine(stream, line);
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
