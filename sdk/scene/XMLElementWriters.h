// The line writers of the scene document and of the material elements. Each writes one complete line (an
// element with its value, or a tag) at a depth of TABs, ending with LF. Numbers are the shortest text that reads
// back to the same double; texts are escaped, or put in a CDATA section when their whitespace would not survive
// an XML reader otherwise.
#pragma once

#include <cstdint>

#include "sdk/scene/AxisAngle.h"
#include "sdk/scene/KeyFrame.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/OStream.h"
#include "utils/VectorTypes.h"
#include "utils/ZorvanString.h"

namespace Zorvan {

void writeOpenTag(OStream& stream, unsigned depth, const char* name);
void writeCloseTag(OStream& stream, unsigned depth, const char* name);
void writeEmptyElement(OStream& stream, unsigned depth, const char* name);

void writeBoolElement(OStream& stream, unsigned depth, const char* name, bool value);
void writeIntElement(OStream& stream, unsigned depth, const char* name, int32_t value);
void writeUIntElement(OStream& stream, unsigned depth, const char* name, uint32_t value);
void writeDoubleElement(OStream& stream, unsigned depth, const char* name, double value);
void writeVec3Element(OStream& stream, unsigned depth, const char* name, const Vec3d& value);
void writeVec2Element(OStream& stream, unsigned depth, const char* name, double x, double y);
// The shortest text of value, on the line being written: for writers of number runs.
void appendNumber(OStream& stream, double value);
// The four entries of a 2x2 matrix in storage order.
void writeMatrix2Element(OStream& stream, unsigned depth, const char* name, const double entries[4]);

// Escaped text, or a CDATA section when the value starts or ends with whitespace or holds two whitespace bytes
// in a row (whitespace: TAB, LF, CR, space).
void writeStringElement(OStream& stream, unsigned depth, const char* name, const String& value);
// A file path; with options.absolutePaths a relative path is joined to options.sceneDirectory first.
void writePathElement(OStream& stream, unsigned depth, const char* name, const String& path,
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
