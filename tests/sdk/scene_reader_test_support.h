// What the scene-element reader suites share: nodes written as one scene-data document by the scene writer, and
// that document read back and written again, for the round-trip checks.
#pragma once

#include <string>

#include "parser_test_support.h"
#include "sdk/scene/WriteOptions.h"
#include "tests/support/FailureText.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {

inline std::string sceneDataDocument(const Vector<Reference<SceneNode>>& nodes,
                                     const WriteOptions& options = WriteOptions()) {
  std::string xml = "<scenedata>\n";
  for (const Reference<SceneNode>& node : nodes) xml += testsupport::nodeXml(*node, 1, options);
  return xml + "</scenedata>\n";
}

// The document read into nodes (after those already there) with a fresh context; the failure text when reading
// fails, else testsupport::kNothingThrown.
inline std::string readDocument(const std::string& xml, Vector<Reference<SceneNode>>& nodes,
                                const SceneParser::ParseDirectories& directories = {}) {
  SceneParserContext context;
  return parserFailureOf([&] { loadText(context, xml, nodes, directories); });
}

// The first node a one-element document reads into, cast to its class; null when reading fails.
template <class Node>
Reference<Node> readOne(const std::string& element, const SceneParser::ParseDirectories& directories = {}) {
  Vector<Reference<SceneNode>> nodes;
  if (readDocument("<scenedata>" + element + "</scenedata>", nodes, directories) != testsupport::kNothingThrown ||
      nodes.size() != 1)
    return Reference<Node>();
  return Reference<Node>(dynamic_cast<Node*>(nodes[0].getPointer()));
}

// The failure of reading a one-element document.
inline std::string readFailure(const std::string& element, SceneParserContext* context = nullptr) {
  SceneParserContext own;
  Vector<Reference<SceneNode>> nodes;
  return parserFailureOf([&] { loadText(context ? *context : own, "<scenedata>" + element + "</scenedata>", nodes); });
}

}  // namespace Zorvan
