/*
 * Turns shader parameters into their two text forms, a "param" XML element and a one-line ZSL
 * function definition. The XML path runs through one template that writes the common frame and
 * calls back for the fields of the kind. The ZSL path starts with one common name check, so a bad
 * name stops a declaration but does not stop the XML from being written.
 */
#include "sdk/material/ShaderParam.h"

#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

namespace {

// Plain range comparisons do not depend on the locale, as isalnum would, and they refuse each byte
// of a multi-byte UTF-8 character whether char is signed or not.
bool isIdentifierByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// "param" and the kind element around the name and description; fillFields writes the kind's own lines.
template <class WriteFields>
void writeParamElement(OStream& stream, unsigned depth, const char* kind, const ShaderParam& param,
                       WriteFields fillFields) {
  writeOpenTag(stream, depth, "param");
  writeOpenTag(stream, depth + 1, kind);
  writeStringElement(stream, depth + 2, "name", param.name);
  writeStringElement(stream, depth + 2, "description", param.description);
  // The callback gets the level of the name and description so that its lines align with them: for
  // a "param" at depth 3 the kind stands at 4 and the fields at 5.
  fillFields(depth + 2);
  writeCloseTag(stream, depth + 1, kind);
  writeCloseTag(stream, depth, "param");
}

}  // namespace

// The name follows "def param" without a space: "gain_2" gives "def paramgain_2", while "gain 2"
// throws at the space. An empty name has no byte to refuse and gives the bare prefix.
String ShaderParam::declarationStart() const {
  for (uint64_t i = 0; i < name.size(); ++i) {
    if (!isIdentifierByte(name[i])) {
      throw ZorvanException(
          String("Invalid character in shader parameter name: Only alphanumeric and underscore allowed: '") + name +
          String("'"));
    }
  }
  return String("def param") + name;
}

Reference<ShaderParam> RealShaderParam::clone() const { return Reference<ShaderParam>(new RealShaderParam(*this)); }

void RealShaderParam::writeXML(OStream& stream, unsigned depth) const {
  writeParamElement(stream, depth, "real", *this, [&](unsigned fieldDepth) {
    writeDoubleElement(stream, fieldDepth, "min", min);
    writeDoubleElement(stream, fieldDepth, "max", max);
    writeDoubleElement(stream, fieldDepth, "value", value);
  });
}

String RealShaderParam::writeZSLDeclaration() const {
  // Only the value enters the declaration; the range is left out and the value is not clamped to
  // it.
  return declarationStart() + String("() real : ") + String(StringUtils::doubleToString(value)) + String("\n");
}

Reference<ShaderParam> IntShaderParam::clone() const { return Reference<ShaderParam>(new IntShaderParam(*this)); }

void IntShaderParam::writeXML(OStream& stream, unsigned depth) const {
  writeParamElement(stream, depth, "int", *this, [&](unsigned fieldDepth) {
    writeIntElement(stream, fieldDepth, "min", min);
    writeIntElement(stream, fieldDepth, "max", max);
    writeIntElement(stream, fieldDepth, "value", value);
  });
}

String IntShaderParam::writeZSLDeclaration() const {
  // A parameter named "count" with value 3 becomes "def paramcount() int : 3" and a line feed.
  return declarationStart() + String("() int : ") + String(StringUtils::int32ToString(value)) + String("\n");
}

Reference<ShaderParam> Colour3ShaderParam::clone() const {
  return Reference<ShaderParam>(new Colour3ShaderParam(*this));
}

void Colour3ShaderParam::writeXML(OStream& stream, unsigned depth) const {
  writeParamElement(stream, depth, "colour3", *this,
                    [&](unsigned fieldDepth) { writeVec3Element(stream, fieldDepth, "value", value); });
}

String Colour3ShaderParam::writeZSLDeclaration() const {
  return declarationStart() + String("() vec3 : vec3(") + String(StringUtils::doubleToString(value.x)) + String(", ") +
         String(StringUtils::doubleToString(value.y)) + String(", ") + String(StringUtils::doubleToString(value.z)) +
         String(")\n");
}

}  // namespace Zorvan
