/*
 * Turns values into text and hangs them as elements under a TinyXML parent. The typed adders
 * format their value and pass it to appendTextElement, with floats going through formatXmlFloat
 * first. LinkEndChild hands each new node to its parent, which deletes it with the tree, so
 * nothing here frees a node.
 */
#include "source/XmlElements.h"

#include "source/HostStringConversion.h"

#include <charconv>
#include <cmath>

namespace {

void appendTextElement(const std::string& name, const std::string& text, TiXmlNode* parent) {
  auto* element = new TiXmlElement(name);
  auto* textNode = new TiXmlText(text);
  element->LinkEndChild(textNode);
  parent->LinkEndChild(element);
}

}  // namespace

std::string formatXmlFloat(float value) {
  double v = value;
  // printf pads infinities and NaN with blanks, numbers with zeros after the sign.
  if (!std::isfinite(v)) {
    std::string text = std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
    // Blanks go in front up to eight characters: "inf" gets five, "-inf" four.
    return std::string(text.size() < 8 ? 8 - text.size() : 0, ' ') + text;
  }
  // Ample for the largest float, which has 39 digits before the point, plus sign, point and six
  // decimals; the conversion cannot run out of room, so its error code is not tested.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, 6);
  std::string text(buffer, result.ptr);
  if (text.size() < 8) text.insert(text[0] == '-' ? 1 : 0, 8 - text.size(), '0');
  return text;
}

void addXmlTextElement(const std::string& name, const std::string& text, TiXmlNode* parent) {
  appendTextElement(name, text, parent);
}

void addXmlIntElement(const std::string& name, int value, TiXmlNode* parent) {
  appendTextElement(name, std::to_string(value), parent);
}

void addXmlVectorElement(const std::string& name, const Vector& value, TiXmlNode* parent, bool swapYZ) {
  // With swapYZ the vector (1, 2, 3) is written in the order 1, 3, 2.
  float second = swapYZ ? value.z : value.y;
  float third = swapYZ ? value.y : value.z;
  appendTextElement(name, formatXmlFloat(value.x) + " " + formatXmlFloat(second) + " " + formatXmlFloat(third), parent);
}

void addXmlFloatElement(const std::string& name, TiXmlNode* parent, float value) {
  appendTextElement(name, formatXmlFloat(value), parent);
}

void addXmlBoolElement(const std::string& name, bool value, TiXmlNode* parent) {
  appendTextElement(name, value ? "true" : "false", parent);
}

void addXmlStringElement(const std::string& name, const String& value, TiXmlNode* parent) {
  appendTextElement(name, toStdString(value), parent);
}

void addXmlComment(const std::string& text, TiXmlNode* parent) {
  auto* comment = new TiXmlComment(text.c_str());
  parent->LinkEndChild(comment);
}

void addXmlHostComment(const String& text, TiXmlNode* parent) { addXmlComment(toStdString(text), parent); }

void addXmlInclude(const Filename& path, TiXmlNode* parent) {
  auto* include = new TiXmlElement("include");
  parent->LinkEndChild(include);
  appendTextElement("pathname", toStdString(path), include);
}
