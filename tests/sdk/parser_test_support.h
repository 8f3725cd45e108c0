// What the scene-data parser suites share: a snippet parsed into a TinyXML document, the failure an action throws
// (named by its exception class), and a document read through loadSceneData from memory.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/parser/SceneParseUtilsExcep.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/SceneParserContext.h"
#include "tests/support/FailureText.h"
#include "utils/xml/ZorvanXMLDoc.h"

namespace Zorvan {

// A parsed snippet; root() is its first element.
class Snippet {
 public:
  explicit Snippet(const std::string& xml) {
    ZorvanXMLDoc::keepTextWhiteSpace();
    doc_.Parse(xml.c_str());
  }
  bool parsed() const { return !doc_.Error() && doc_.FirstChildElement(); }
  const TiXmlElement& root() const { return *doc_.FirstChildElement(); }

 private:
  TiXmlDocument doc_;
};

// "SceneParserExcep: <message>" or "SceneParseUtilsExcep: <message>"; kNothingThrown when nothing is thrown. The
// value readers throw either class, so the text names the one thrown.
inline std::string parserFailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const SceneParserExcep& e) {
    return "SceneParserExcep: " + e.message.toStdString();
  } catch (const SceneParseUtilsExcep& e) {
    return "SceneParseUtilsExcep: " + e.message.toStdString();
  }
  return testsupport::kNothingThrown;
}

// The location text of an element named name at row and column.
inline std::string locationOf(const std::string& name, int row, int column) {
  return "  (In element '" + name + "', around line " + std::to_string(row) + ", column " + std::to_string(column) +
         ")";
}

// Reads a scene-data document held in memory into nodes; directories default to none.
inline void loadText(SceneParserContext& context, const std::string& xml, Vector<Reference<SceneNode>>& nodes,
                     const SceneParser::ParseDirectories& directories = {}) {
  SceneParser::loadSceneDataFromText(context, String("doc.zvm"), xml, nodes, directories);
}

}  // namespace Zorvan
