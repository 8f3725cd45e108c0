/*
 * Builds a tone mapping node from the first child that names a known kind, then gives it the name
 * and uid found in the same element. parseToneMapping checks the child names, calls
 * readKindAndIdentity and puts a prefix on failures raised there. Each kind reader checks its own
 * children and selects a node constructor by the arguments it passes: one number for linear, three
 * for reinhard, a path and two numbers for camera.
 */
#include "sdk/parser/ToneMappingReaders.h"

#include <cstring>

namespace Zorvan::SceneParser {

namespace {

// Returns null when no child names a kind, without reading name or uid; the caller turns that into
// an error.
Reference<SceneNodeTonemapping> readKindAndIdentity(const TiXmlElement& element, const ParseDirectories& directories) {
  Reference<SceneNodeTonemapping> node;
  // Names that match no kind are passed over, so name and uid may stand before the kind element.
  for (const TiXmlElement* child = element.FirstChildElement(); child && !node; child = child->NextSiblingElement()) {
    const char* name = child->Value();
    if (std::strcmp(name, "linear") == 0)
      node = parseLinearToneMapping(*child);
    else if (std::strcmp(name, "reinhard") == 0)
      node = parseReinhardToneMapping(*child);
    else if (std::strcmp(name, "camera") == 0)
      node = parseCameraToneMapping(*child, directories.settingsDirectory);
  }
  if (!node) return node;
  node->setName(rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, "name", String("Tone Mapping")); }));
  node->setUID(parseChildUIDWithDefault(element, "uid"));
  return node;
}

}  // namespace

Reference<SceneNode> parseToneMapping(SceneParserContext&, const TiXmlElement& element,
                                      const ParseDirectories& directories) {
  static const char* const allowed[] = {"reinhard", "linear", "camera", "name", "uid", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<SceneNodeTonemapping> node;
  // Only failures from reading the kind, name and uid get this prefix; the name check above and
  // the missing-kind error below are thrown as they are.
  try {
    node = readKindAndIdentity(element, directories);
  } catch (const SceneParserExcep& e) {
    throw SceneParserExcep(String("Error parsing tone mapping: ") + e.message);
  }
  if (!node) throw SceneParserExcep(String("Failed to find tonemapping child."));
  return node;
}

Reference<SceneNodeTonemapping> parseLinearToneMapping(const TiXmlElement& element) {
  static const char* const allowed[] = {"scale", nullptr};
  checkAllowedChildElements(element, allowed);
  return Reference<SceneNodeTonemapping>(new SceneNodeTonemapping(parseChildReal(element, "scale")));
}

Reference<SceneNodeTonemapping> parseReinhardToneMapping(const TiXmlElement& element) {
  static const char* const allowed[] = {"pre_scale", "post_scale", "burn", nullptr};
  checkAllowedChildElements(element, allowed);
  const double preScale = parseChildReal(element, "pre_scale");
  const double postScale = parseChildReal(element, "post_scale");
  const double burn = parseChildRealWithDefault(element, "burn", 10.0);
  // A burn that is left out becomes 10 and passes this test, while a written 0 or -1 is refused.
  if (burn <= 0.0)
    throw SceneParserExcep(String("Burn must be greater than 0.0 ") + getElementLocationText(element) + String("."));
  return Reference<SceneNodeTonemapping>(new SceneNodeTonemapping(preScale, postScale, burn));
}

Reference<SceneNodeTonemapping> parseCameraToneMapping(const TiXmlElement& element, const String&) {
  static const char* const allowed[] = {"ev_adjust", "film_iso", "response_function_path", nullptr};
  checkAllowedChildElements(element, allowed);
  const String path = parseChildString(element, "response_function_path");
  const double filmISO = parseChildReal(element, "film_iso");
  const double evAdjust = parseChildReal(element, "ev_adjust");
  // The leading String selects the camera constructor, since the reinhard one also takes three
  // arguments but starts with a number.
  return Reference<SceneNodeTonemapping>(new SceneNodeTonemapping(path, filmISO, evAdjust));
}

}  // namespace Zorvan::SceneParser
