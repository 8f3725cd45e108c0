// Values pulled out of TinyXML elements for the document readers.
//
// Element text (CDATA included), a named child's text, attributes and numbers read from a child's text. Failures are
// TinyXMLWrapperExcep with messages that name the element and its line.
#pragma once

#include <string>

#include <tinyxml.h>

class TinyXMLWrapperExcep {
 public:
  explicit TinyXMLWrapperExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

namespace TinyXMLWrapper {

// The text children of elem (CDATA sections included) joined in document order, nothing between them; comments,
// child elements and other nodes are skipped. Empty when there is no text.
std::string getContents(const TiXmlElement& elem);

// The contents of the first child element named childName; throws when there is none.
void getChildContentsInto(const TiXmlElement& elem, const std::string& childName, std::string& contentsOut);
std::string getChildContents(const TiXmlElement& elem, const std::string& childName);

// Throws when node is null or not an element, or has no such attribute.
std::string getAttribute(const TiXmlNode* node, const std::string& attributeName);

// One number in the child's text, blanks (tab, LF, CR, space) allowed around it and nothing else; read the same
// way whatever the process locale.
void readChildFloat(const TiXmlElement& elem, const std::string& childName, float& out);
void readChildInt(const TiXmlElement& elem, const std::string& childName, int& out);
void readChildDouble(const TiXmlElement& elem, const std::string& childName, double& out);

// text escaped for use as XML element text (XMLEscape::escapeText).
std::string encodeString(const std::string& text);

}  // namespace TinyXMLWrapper
