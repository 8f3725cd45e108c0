/*
 * Turns one descriptive element into one scene node. Both readers take the same path: the child
 * names are checked against a fixed list before a node is made, a shared helper fills in name and
 * uid, and then the element's own fields are copied over. Neither reader touches the parse
 * context.
 */
#include "sdk/parser/SceneInfoReaders.h"

#include "sdk/parser/SceneParser.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeSectionPlane.h"

namespace Zorvan::SceneParser {

namespace {

// An absent child yields an empty string rather than an error, which makes each text field of the
// metadata optional.
String stringOrEmpty(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildStringWithDefault(element, name, String()); });
}

void readNameThenUID(const TiXmlElement& element, const char* defaultName, SceneNode& node) {
  node.setName(rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, "name", String(defaultName)); }));
  node.setUID(parseChildUIDWithDefault(element, "uid"));
}

}  // namespace

Reference<SceneNode> parseMetaData(SceneParserContext&, const TiXmlElement& element) {
  // The list ends in nullptr. A child read below must also be named here, or the check rejects the
  // element that holds it.
  static const char* const allowed[] = {"exporter",          "description", "author", "created_date", "platform",
                                        "exporter_specific", "uid",         "name",   nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeMetaData> node(new SceneNodeMetaData());
  readNameThenUID(element, "Metadata", *node);
  node->exporter = stringOrEmpty(element, "exporter");
  node->author = stringOrEmpty(element, "author");
  node->description = stringOrEmpty(element, "description");
  node->created_date = stringOrEmpty(element, "created_date");
  node->platform = stringOrEmpty(element, "platform");
  node->exporter_specific = stringOrEmpty(element, "exporter_specific");
  return node;
}

Reference<SceneNode> parseSectionPlane(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"normal", "point", "enabled", "cull_geometry", "uid", "name", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeSectionPlane> node(new SceneNodeSectionPlane());
  readNameThenUID(element, "Section Plane", *node);
  // Point and normal have no default: parseChildVec3 throws when the child is absent or does not
  // hold exactly three numbers.
  node->point = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, "point"); });
  node->normal = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, "normal"); });
  // A plane written with just a point and a normal is enabled and has cull_geometry set.
  node->enabled = parseChildBoolWithDefault(element, "enabled", true);
  node->cull_geometry = parseChildBoolWithDefault(element, "cull_geometry", true);
  return node;
}

}  // namespace Zorvan::SceneParser
