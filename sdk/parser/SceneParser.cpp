/*
 * Walks the children of a document's root in order, has each turned into a scene node, and
 * supplies the value readers, child checks and material lookups that element readers build on.
 * loadSceneData and loadSceneDataFromText differ in how they open the document; both then go
 * through readDocument, which calls parseElement for each child, which hands over to the reader
 * registered for its name. The same context travels through all these calls, so an element can
 * find names that earlier ones registered. The value readers delegate to SceneParseUtils and turn
 * its exception into SceneParserExcep.
 */
#include "sdk/parser/SceneParser.h"

#include <cstring>
#include <set>

#include "sdk/parser/ChildElementChecks.h"
#include "sdk/parser/SceneParserContext.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileUtils.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/ZorvanXMLDoc.h"

namespace Zorvan::SceneParser {

namespace {

void readDocument(SceneParserContext& context, ZorvanXMLDoc& doc, Vector<Reference<SceneNode>>& nodes,
                  const ParseDirectories& directories) {
  const TiXmlElement& root = *doc.getRootElement();
  if (std::strcmp(root.Value(), "scenedata") != 0)
    throw SceneParserExcep(String("Unknown root element '") + String(root.Value()) + String("'"));
  // Document order matters: a reader may look up names in the context that earlier siblings put
  // there. A node is appended once its reader has returned, so a throwing reader adds nothing for
  // its own element.
  for (const TiXmlElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement())
    nodes.push_back(parseElement(context, *child, directories));
}

// The uid readers add the element's place to the value reader's message.
template <class Read>
uint32_t readUID(const TiXmlElement& element, Read&& read) {
  // parseUnsignedInt gives messages without a location, so the place is appended here;
  // rethrowAsParserExcep would pass the text on without it.
  try {
    return read();
  } catch (const SceneParseUtilsExcep& e) {
    throw SceneParserExcep(e.message + getElementLocationText(element));
  }
}

}  // namespace

void convertingDocumentFailures(const std::function<void()>& load) {
  try {
    load();
  } catch (const ZorvanXMLDocExcep& e) {
    throw SceneParserExcep(String(e.what()));
  } catch (const Zorvan::Exception& e) {
    throw SceneParserExcep(String(e.what()));
  }
}

void loadSceneData(SceneParserContext& context, const String& path, Vector<Reference<SceneNode>>& nodes,
                   const ParseDirectories& directories) {
  // The document is local to the lambda and its elements die with it, while nodes lives on, so a
  // reader has to copy what it needs out of its element instead of keeping a pointer to it.
  convertingDocumentFailures([&] {
    ZorvanXMLDoc doc(path.toStdString());
    readDocument(context, doc, nodes, directories);
  });
}

void loadSceneDataFromText(SceneParserContext& context, const String& name, std::string_view text,
                           Vector<Reference<SceneNode>>& nodes, const ParseDirectories& directories) {
  convertingDocumentFailures([&] {
    ZorvanXMLDoc doc(ZorvanXMLDoc::FromText{}, name.toStdString(), text);
    readDocument(context, doc, nodes, directories);
  });
}

Reference<SceneNode> parseElement(SceneParserContext& context, const TiXmlElement& element,
                                  const ParseDirectories& directories) {
  const ElementReader reader = findElementReader(element.Value());
  // A null reader means the name is not registered, so an unknown element stops the whole load
  // instead of being skipped.
  if (!reader) throw SceneParserExcep(String("Unknown element type: ") + String(element.Value()));
  return reader(context, element, directories);
}

void checkAllowedChildElements(const TiXmlElement& element, ElementNames names) {
  if (const TiXmlElement* child = ChildElementChecks::firstNotAllowed(element, names))
    throw SceneParserExcep(ChildElementChecks::unexpectedElementMessage(*child, element));
}

void checkAllowedChildElements(const TiXmlElement& element, ElementNames names, ElementNames moreNames) {
  if (const TiXmlElement* child = ChildElementChecks::firstNotAllowed(element, names, moreNames))
    throw SceneParserExcep(ChildElementChecks::unexpectedElementMessage(*child, element));
}

// The check reports through its text: an empty message means that exactly one child is present and
// listed, and any other text becomes the exception.
void checkChildElementsOneOf(const TiXmlElement& element, ElementNames names) {
  const String message = ChildElementChecks::notExactlyOneOfMessage(element, names);
  if (!message.empty()) throw SceneParserExcep(message);
}

// Only listed names are counted. With names holding just "uid", the children uid, name, name pass,
// while uid, name, uid fail at the second uid, whose row and column go into the message.
void checkChildElementsUnique(const TiXmlElement& element, ElementNames names) {
  std::set<std::string> seen;
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    bool listed = false;
    // The list has no length, so the scan relies on the closing null pointer; it also stops at the
    // first match.
    for (ElementNames entry = names; *entry && !listed; ++entry) listed = std::strcmp(child->Value(), *entry) == 0;
    if (!listed) continue;
    // insert leaves the set as it is and returns false in second when the name is already there,
    // which marks this child as a repeat.
    if (!seen.insert(child->Value()).second) {
      const std::string name = child->Value();
      throw SceneParserExcep(String("Found unexpected element '" + name + "' (Already parsed element called '" + name +
                                    "') in element '" + element.Value() + "'. (Around line " +
                                    StringUtils::int32ToString(child->Row()) + ", column " +
                                    StringUtils::int32ToString(child->Column()) + ")"));
    }
  }
}

String getElementLocationText(const TiXmlElement& element) { return SceneParseUtils::getElementPathText(element); }

// The names come out in the set's sorted order: "b" and "a" with separator ", " give "a, b", and
// an empty set gives an empty string.
std::string joinStringSet(const std::set<std::string>& names, const std::string& separator) {
  std::string joined;
  bool first = true;
  for (const std::string& name : names) {
    // A flag is used because joined may still be empty after the first name, if that name is
    // itself empty; the separator is due even then.
    if (!first) joined += separator;
    joined += name;
    first = false;
  }
  return joined;
}

// Looks in the same two tables as getMaterialByName, so the two must change together for a true
// result here to mean that the lookup succeeds.
bool isMaterialDefined(const SceneParserContext& context, const String& name) {
  return context.materials.contains(name) || context.materialAliases.contains(name);
}

Reference<SceneNodeMaterial> getMaterialByName(const SceneParserContext& context, const String& name) {
  // When a material and an alias share a name, the material wins because its table is asked first.
  if (const Reference<SceneNodeMaterial>* found = context.materials.find(name)) return *found;
  if (const Reference<SceneNodeMaterial>* found = context.materialAliases.find(name)) return *found;
  throw SceneParserExcep(String("No such material defined '") + name + String("'"));
}

String parseChildString(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildString(element, name); });
}

double parseChildReal(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildReal(element, name); });
}

double parseChildRealWithDefault(const TiXmlElement& element, const char* name, double defaultValue) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildRealWithDefault(element, name, defaultValue); });
}

bool parseChildBoolWithDefault(const TiXmlElement& element, const char* name, bool defaultValue) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildBoolWithDefault(element, name, defaultValue); });
}

int32_t parseChildIntWithDefault(const TiXmlElement& element, const char* name, int32_t defaultValue) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildIntWithDefault(element, name, defaultValue); });
}

namespace {

// Zero passes and -1 is refused. The value comes back unchanged so that the count readers can wrap
// their parse in this call.
int32_t refusingNegative(const TiXmlElement& element, const char* name, int32_t value) {
  if (value < 0) throw SceneParserExcep(String(name) + String(" must be >= 0.") + getElementLocationText(element));
  return value;
}

}  // namespace

int32_t parseChildCount(const TiXmlElement& element, const char* name) {
  return refusingNegative(element, name,
                          rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, name); }));
}

int32_t parseChildCountWithDefault(const TiXmlElement& element, const char* name, int32_t defaultValue) {
  // The default goes through the same check, so a negative defaultValue throws when the child is
  // absent.
  return refusingNegative(element, name, parseChildIntWithDefault(element, name, defaultValue));
}

const TiXmlElement& getChildElement(const TiXmlElement& element, const char* name) {
  // The lambda returns a pointer because a lambda's deduced return type drops references:
  // returning the element itself would copy it, and the caller would get a reference to a
  // temporary copy instead of the document's element.
  return *rethrowAsParserExcep([&] { return &SceneParseUtils::getChildElement(element, name); });
}

Vec2d parseChildVec2(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec2(element, name); });
}

Vec3d parseChildVec3(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, name); });
}

void readDoubleSetting(const TiXmlElement& element, SceneNodeRenderSettings& settings, const char* key) {
  // Without the child, settings is not touched, so a value stored earlier under the key stays in
  // force.
  if (element.FirstChild(key)) settings.setDouble(String(key), parseChildReal(element, key));
}

void readIntSetting(const TiXmlElement& element, SceneNodeRenderSettings& settings, const char* key) {
  if (element.FirstChild(key))
    settings.setInt(String(key), rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, key); }));
}

uint32_t parseChildUnsignedInt(const TiXmlElement& element, const char* name) {
  return readUID(element, [&] { return SceneParseUtils::parseChildUnsignedInt(element, name); });
}

uint32_t parseElementUnsignedInt(const TiXmlElement& element) {
  // Here the element's own text is the number, as in <uid>12</uid>, whereas parseChildUnsignedInt
  // takes it from a named child.
  return readUID(element, [&] { return SceneParseUtils::parseUnsignedInt(SceneParseUtils::getElementText(element)); });
}

uint32_t parseUIDWithDefault(const TiXmlElement& element, const char* name) {
  return element.FirstChildElement("uid") ? parseChildUnsignedInt(element, name) : 0xFFFFFFFFu;
}

uint32_t parseChildUIDWithDefault(const TiXmlElement& element, const char* name) {
  // An absent child skips parsing and gives 4294967295, the largest 32-bit value; a child that is
  // present but malformed still throws instead of falling back.
  return element.FirstChildElement(name) ? parseChildUnsignedInt(element, name) : 0xFFFFFFFFu;
}

String resolvePath(const String& baseDirectory, const String& path) {
  return String(FileUtils::join(baseDirectory.toStdString(), path.toStdString()));
}

void parseVec2fText(const String& text, float* out) {
  // Both failures get the same message: "1" lacks a number and "1 2 3" leaves text over. out must
  // have room for two floats.
  if (SceneParseUtils::readFloats(text, out, 2) != SceneParseUtils::NumberListResult::Read)
    throw SceneParserExcep(String("syntax error while parsing Vec2"));
}

void parseVec3fText(const String& text, float* out) {
  // Takes exactly three numbers, so out needs room for three floats; the message quotes the text,
  // as no element is at hand to give a place.
  if (SceneParseUtils::readFloats(text, out, 3) != SceneParseUtils::NumberListResult::Read)
    throw SceneParserExcep(String("Syntax error while parsing real 3-vector from '") + text + String("'"));
}

Reference<ConstantWavelengthIndependentParam> parseConstantWavelengthIndependentParam(SceneParserContext&,
                                                                                      const TiXmlElement& element) {
  // Just the child "constant" is read, and a failure there throws before the object is created.
  return Reference<ConstantWavelengthIndependentParam>(
      new ConstantWavelengthIndependentParam(parseChildReal(element, "constant")));
}

Reference<ConstantDisplacementParam> parseConstantDisplacementParam(SceneParserContext&, const TiXmlElement& element) {
  return Reference<ConstantDisplacementParam>(new ConstantDisplacementParam(parseChildReal(element, "constant")));
}

}  // namespace Zorvan::SceneParser
