/*
 * Compares the names of an element's direct children with null-terminated name lists, and either
 * returns the first child that fails or builds the error text. Problems are reported through the
 * return value, which leaves raising an exception to the caller.
 */
#include "sdk/parser/ChildElementChecks.h"

#include <cstring>
#include <set>
#include <string>

#include "sdk/parser/SceneParser.h"

namespace Zorvan::ChildElementChecks {

namespace {

// The loop ends at a match or at the closing nullptr, so a list without one would be read past its
// end.
bool isListed(const char* name, ElementNames names) {
  for (ElementNames entry = names; *entry; ++entry)
    if (std::strcmp(name, *entry) == 0) return true;
  return false;
}

}  // namespace

const TiXmlElement* firstNotAllowed(const TiXmlElement& element, ElementNames names) {
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    if (!isListed(child->Value(), names)) return child;
  return nullptr;
}

const TiXmlElement* firstNotAllowed(const TiXmlElement& element, ElementNames names, ElementNames moreNames) {
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    if (!isListed(child->Value(), names) && !isListed(child->Value(), moreNames)) return child;
  return nullptr;
}

String unexpectedElementMessage(const TiXmlElement& child, const TiXmlElement& parent) {
  return String("Found unexpected element '") + String(child.Value()) + String("'.") +
         SceneParseUtils::getElementPathText(parent);
}

// Children are judged in document order and the first problem is reported. With the names circular
// and image, the children circular then image give the mutually exclusive message for image, and
// circular given twice is refused the same way.
String notExactlyOneOfMessage(const TiXmlElement& element, ElementNames names) {
  // std::set sorts the names, so the message need not follow the order of the list.
  std::set<std::string> set;
  for (ElementNames entry = names; *entry; ++entry) set.insert(*entry);

  const TiXmlElement* first = element.FirstChildElement();
  if (!first)
    return String("Failed to find child for element '") + String(element.Value()) +
           String("' - Child should be one of '") + String(SceneParser::joinStringSet(set, "', '")) + String("'.") +
           SceneParseUtils::getElementPathText(element);

  const TiXmlElement* accepted = nullptr;
  for (const TiXmlElement* child = first; child; child = child->NextSiblingElement()) {
    if (!set.count(child->Value())) return unexpectedElementMessage(*child, element);
    if (accepted)
      return String("Found unexpected element '") + String(child->Value()) +
             String(",  already parsed mutually exclusive element '") + String(accepted->Value()) + String("'.") +
             SceneParseUtils::getElementPathText(element);
    accepted = child;
  }
  return String();
}

}  // namespace Zorvan::ChildElementChecks
