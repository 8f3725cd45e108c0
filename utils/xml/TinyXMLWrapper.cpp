/*
 * Reads text, numbers and attributes out of TinyXML elements and reports what is missing or
 * malformed by throwing TinyXMLWrapperExcep. The number readers share one template, which fetches
 * the child's text and runs the parser method it is given over it.
 */
#include "utils/xml/TinyXMLWrapper.h"

#include <cstdint>
#include <limits>

#include "utils/text/Parser.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/XMLEscape.h"

namespace {

// numberName is "float", "integer" or "double", as the messages name it.
template <typename Number>
void readChildNumber(const TiXmlElement& elem, const std::string& childName, const char* numberName,
                     bool (Parser::*parseNumber)(Number&), Number& out) {
  const std::string text = TinyXMLWrapper::getChildContents(elem, childName);
  // The parser counts in 32 bits; longer text cannot be a single number anyway.
  if (text.size() > std::numeric_limits<uint32_t>::max())
    throw TinyXMLWrapperExcep(std::string("Parse error while parsing ") + numberName + " from '" + text + "'");

  Parser parser(text.data(), static_cast<uint32_t>(text.size()));
  // White space may surround the number but nothing else may: " 12 " is accepted, while "12 abc"
  // stops at position 3 of 6 and throws. The parser gets out directly, so it may already have
  // changed when trailing text causes the throw.
  parser.parseWhiteSpace();
  if (!(parser.*parseNumber)(out))
    throw TinyXMLWrapperExcep(std::string("Failed to parse ") + numberName + " from '" + text + "'");
  parser.parseWhiteSpace();
  if (parser.currentPos != parser.textSize)
    throw TinyXMLWrapperExcep(std::string("Parse error while parsing ") + numberName + " from '" + text + "'");
}

}  // namespace

namespace TinyXMLWrapper {

std::string getContents(const TiXmlElement& elem) {
  std::string contents;
  // Joins the direct text children only, so <a>x<b>y</b>z</a> gives "xz"; an element without text
  // gives an empty string.
  for (const TiXmlNode* child = elem.FirstChild(); child; child = child->NextSibling())
    if (const TiXmlText* text = child->ToText()) contents += text->ValueStr();
  return contents;
}

void getChildContentsInto(const TiXmlElement& elem, const std::string& childName, std::string& contentsOut) {
  const TiXmlElement* const child = elem.FirstChildElement(childName);
  // With several children of that name the first one counts. When there is none, the throw comes
  // before contentsOut is touched.
  if (!child)
    throw TinyXMLWrapperExcep("could not find element '" + childName + "' in element '" + elem.ValueStr() +
                              "' (around line " + StringUtils::int32ToString(elem.Row()) + ")");
  contentsOut = getContents(*child);
}

std::string getChildContents(const TiXmlElement& elem, const std::string& childName) {
  std::string contents;
  getChildContentsInto(elem, childName, contents);
  return contents;
}

std::string getAttribute(const TiXmlNode* node, const std::string& attributeName) {
  // A null node and a node of another kind, such as text or a comment, end in the same exception.
  const TiXmlElement* const elem = node ? node->ToElement() : nullptr;
  if (!elem) throw TinyXMLWrapperExcep("Node was not an element.");
  const char* const value = elem->Attribute(attributeName.c_str());
  // An attribute that is present but empty is returned as an empty string; only an absent one
  // yields null, from which no std::string may be built.
  if (!value) throw TinyXMLWrapperExcep("Attribute '" + attributeName + "' not found.");
  return value;
}

void readChildFloat(const TiXmlElement& elem, const std::string& childName, float& out) {
  // The member pointer fixes the template's number type, so it must match the type of out.
  readChildNumber(elem, childName, "float", &Parser::parseFloat, out);
}

void readChildInt(const TiXmlElement& elem, const std::string& childName, int& out) {
  readChildNumber(elem, childName, "integer", &Parser::parseInt, out);
}

void readChildDouble(const TiXmlElement& elem, const std::string& childName, double& out) {
  readChildNumber(elem, childName, "double", &Parser::parseDouble, out);
}

std::string encodeString(const std::string& text) { return XMLEscape::escapeText(text); }

}  // namespace TinyXMLWrapper
