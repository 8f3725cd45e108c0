// The readers of child-element values that every element reader of the scene-data parser uses: text, strings,
// booleans, reals, integers, vectors, a 2x2 matrix and rotations, and the two checks of which children an element
// may hold. A child is the first child element of that name; later ones are ignored. Every failure throws
// SceneParseUtilsExcep, most of them ending with the location text of the element passed in.
#pragma once

#include <cstdint>

#include <tinyxml.h>

#include "sdk/material/Rotation.h"
#include "sdk/parser/SceneParseUtilsExcep.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

// Names of child elements, ended by a null pointer; a list whose first entry is null accepts no child element.
using ElementNames = const char* const*;

namespace SceneParseUtils {

// "  (In element '<name>', around line <row>, column <column>)", row and column counted from 1.
String getElementPathText(const TiXmlElement& element);

// Fails on the first child element whose name is not in names.
void checkAllowedChildElements(const TiXmlElement& element, ElementNames names);
// Fails unless the element holds exactly one child element and its name is in names.
void checkChildElementsOneOf(const TiXmlElement& element, ElementNames names);

// The element's text nodes (CDATA included) joined as they are; comments and child elements are skipped.
String getElementText(const TiXmlElement& element);

// The child element itself; it lives as long as the document.
const TiXmlElement& getChildElement(const TiXmlElement& element, const char* name);

String parseChildString(const TiXmlElement& element, const char* name);
String parseChildStringWithDefault(const TiXmlElement& element, const char* name, const String& defaultValue);
// Exactly "true" or "false".
bool parseChildBool(const TiXmlElement& element, const char* name);
bool parseChildBoolWithDefault(const TiXmlElement& element, const char* name, bool defaultValue);
double parseChildReal(const TiXmlElement& element, const char* name);
double parseChildRealWithDefault(const TiXmlElement& element, const char* name, double defaultValue);
// Blanks, an optional sign, decimal digits, blanks; a value outside the 32-bit range is refused
// ("Value out of range while parsing integer from '<text>' (-2147483648 to 2147483647).").
int32_t parseChildInt(const TiXmlElement& element, const char* name);
int32_t parseChildIntWithDefault(const TiXmlElement& element, const char* name, int32_t defaultValue);
uint32_t parseChildUnsignedInt(const TiXmlElement& element, const char* name);
// Digits only, blanks around them, at most 4294967295; no location text in its messages.
uint32_t parseUnsignedInt(const String& text);
Vec2d parseChildVec2(const TiXmlElement& element, const char* name);
Vec3d parseChildVec3(const TiXmlElement& element, const char* name);
// The four numbers of the child "matrix"; whatever follows them is not looked at.
Matrix2d parseMatrix2(const TiXmlElement& element);

// A rotation element holding either "matrix" (nine numbers, in the order MatrixRotation keeps them) or
// "axis_rotation" (its "axis" and "angle", stored as read).
Reference<Rotation> parseRotation(const TiXmlElement& element);
// The rotation in child name, or the identity matrix when there is no such child.
Reference<Rotation> parseChildRotationWithDefault(const TiXmlElement& element, const char* name);

// How reading count numbers from text went: numbers are read as doubles (or floats) with blanks before each and
// after the last, and an 'f' or 'F' right after a number is skipped.
enum class NumberListResult { Read, NumberMissing, TextLeftOver };
NumberListResult readDoubles(const String& text, double* out, int count);
NumberListResult readFloats(const String& text, float* out, int count);

// Parses a small sample document and discards it; kept as a smoke check of the TinyXML set-up.
void test();

}  // namespace SceneParseUtils
}  // namespace Zorvan
