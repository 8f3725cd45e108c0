// The line writers of the scene document and of the material elements. Each writes one complete line (an
// element with its value, or a tag) at a depth of TABs, ending with LF. Numbers are the shortest text that reads
// back to the same double; texts are escaped, or put in a CDATA section when their whitespace would not survive
// an XML reader otherwise.
//
// The writers of tags and numbers are inline: called with a literal name, the whole line is stored straight into
// the stream's window with no call but the number formatting's, and only a line the window has no room for
// takes the slower way through the stream's appends.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "sdk/scene/AxisAngle.h"
#include "sdk/scene/KeyFrame.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OStream.h"
#include "utils/text/StringUtils.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

namespace xmlline {

// TABs are stored sixteen at a time: a line's room always covers sixteen of them.
constexpr size_t tabRun = 16;

inline size_t lineRoom(unsigned depth, size_t rest) { return (depth < tabRun ? tabRun : depth) + rest; }

inline char* putTabs(char* at, unsigned depth) {
  if (depth <= tabRun)
    std::memcpy(at, "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t", tabRun);
  else
    std::memset(at, '\t', depth);
  return at + depth;
}

inline char* putText(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// TABs, "<name>".
inline char* putStart(char* at, unsigned depth, std::string_view name) {
  at = putTabs(at, depth);
  *at++ = '<';
  at = putText(at, name);
  *at++ = '>';
  return at;
}

// "</name>", LF.
inline char* putEnd(char* at, std::string_view name) {
  *at++ = '<';
  *at++ = '/';
  at = putText(at, name);
  *at++ = '>';
  *at++ = '\n';
  return at;
}

// The room of a one-value element whose value takes valueBytes at most.
inline size_t elementRoom(unsigned depth, std::string_view name, size_t valueBytes) {
  return lineRoom(depth, 2 * name.size() + 6 + valueBytes);
}

// Lines that did not fit in the window, appended piece by piece.
void appendTagLine(OStream& stream, unsigned depth, std::string_view open, std::string_view name,
                   std::string_view close);
void appendIntegerElement(OStream& stream, unsigned depth, std::string_view name, int64_t value);
void appendNumbersElement(OStream& stream, unsigned depth, std::string_view name, const double* values, size_t count);

inline void writeTagLine(OStream& stream, unsigned depth, std::string_view open, std::string_view name,
                         std::string_view close) {
  if (char* at = stream.room(lineRoom(depth, open.size() + name.size() + close.size()))) {
    at = putText(putTabs(at, depth), open);
    at = putText(at, name);
    stream.advance(putText(at, close));
  } else {
    appendTagLine(stream, depth, open, name, close);
  }
}

inline void writeIntegerElement(OStream& stream, unsigned depth, std::string_view name, int64_t value) {
  constexpr size_t digits = 20;
  if (char* at = stream.room(elementRoom(depth, name, digits))) {
    at = putStart(at, depth, name);
    at = std::to_chars(at, at + digits, value).ptr;
    stream.advance(putEnd(at, name));
  } else {
    appendIntegerElement(stream, depth, name, value);
  }
}

// count numbers parted by spaces.
inline void writeNumbersElement(OStream& stream, unsigned depth, std::string_view name, const double* values,
                                size_t count) {
  if (char* at = stream.room(elementRoom(depth, name, count * (StringUtils::kMaxDoubleTextLength + 1)))) {
    at = putStart(at, depth, name);
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) *at++ = ' ';
      at = StringUtils::formatDouble(at, values[i]);
    }
    stream.advance(putEnd(at, name));
  } else {
    appendNumbersElement(stream, depth, name, values, count);
  }
}

}  // namespace xmlline

inline void writeOpenTag(OStream& stream, unsigned depth, std::string_view name) {
  xmlline::writeTagLine(stream, depth, "<", name, ">\n");
}
inline void writeCloseTag(OStream& stream, unsigned depth, std::string_view name) {
  xmlline::writeTagLine(stream, depth, "</", name, ">\n");
}
inline void writeEmptyElement(OStream& stream, unsigned depth, std::string_view name) {
  xmlline::writeTagLine(stream, depth, "<", name, "/>\n");
}

void writeBoolElement(OStream& stream, unsigned depth, std::string_view name, bool value);
inline void writeIntElement(OStream& stream, unsigned depth, std::string_view name, int32_t value) {
  xmlline::writeIntegerElement(stream, depth, name, value);
}
inline void writeUIntElement(OStream& stream, unsigned depth, std::string_view name, uint32_t value) {
  xmlline::writeIntegerElement(stream, depth, name, value);
}
inline void writeDoubleElement(OStream& stream, unsigned depth, std::string_view name, double value) {
  xmlline::writeNumbersElement(stream, depth, name, &value, 1);
}
inline void writeVec3Element(OStream& stream, unsigned depth, std::string_view name, const Vec3d& value) {
  const double values[3] = {value.x, value.y, value.z};
  xmlline::writeNumbersElement(stream, depth, name, values, 3);
}
inline void writeVec2Element(OStream& stream, unsigned depth, std::string_view name, double x, double y) {
  const double values[2] = {x, y};
  xmlline::writeNumbersElement(stream, depth, name, values, 2);
}
// The shortest text of value, on the line being written: for writers of number runs.
void appendNumber(OStream& stream, double value);
// A line of numbers alone: TABs, each number followed by a space, LF.
void writeNumberLine(OStream& stream, unsigned depth, const double* values, size_t count);
// The four entries of a 2x2 matrix in storage order.
inline void writeMatrix2Element(OStream& stream, unsigned depth, std::string_view name, const double entries[4]) {
  xmlline::writeNumbersElement(stream, depth, name, entries, 4);
}

// Escaped text, or a CDATA section when the value starts or ends with whitespace or holds two whitespace bytes
// in a row (whitespace: TAB, LF, CR, space).
void writeStringElement(OStream& stream, unsigned depth, std::string_view name, const String& value);
// A file path; with options.absolutePaths a relative path is joined to options.sceneDirectory first.
void writePathElement(OStream& stream, unsigned depth, std::string_view name, const String& path,
                      const WriteOptions& options);

void writeAxisAngleElement(const AxisAngle& axisAngle, OStream& stream, unsigned depth);
// "keyframe" holding "time", "pos" and a "rotation_quaternion" element with the key's axis and angle as stored.
void writeKeyframeElement(const KeyFrame& keyFrame, OStream& stream, unsigned depth);

// Shortest text that reads back to the same double.
String toString(double value);
// Unsigned decimal; "no uid" gives 4294967295.
String toString(uint32_t value);

// The text as element content: entities for & < > " ', "&#xHH;" for bytes below 32, well-formed hexadecimal
// character references kept.
String xmlEncode(const String& text);

}  // namespace Zorvan
