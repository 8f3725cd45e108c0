// The scene-data parser: reads a "scenedata" document (materials, media, meshes, models and the other scene
// elements) into scene nodes. Each top-level element goes to the reader registered under its name
// (ElementReaders.cpp); the shared pieces every reader stands on are here: the child checks, location texts,
// material lookup by name, uid readers, path resolution, and the value readers that throw SceneParserExcep.
// Every failure leaves as SceneParserExcep.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <tinyxml.h>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/material/DisplacementParam.h"
#include "sdk/material/WavelengthIndependentParam.h"
#include "sdk/parser/SceneParseUtils.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

struct ParseDirectories {
  // Relative file paths in the document are taken from here.
  String baseDirectory;
  // Where the renderer's settings file lives, for readers that load it.
  String settingsDirectory;
};

// A reader of one top-level element: builds its node, registers it in the context's tables where its kind is
// looked up by name, and returns it.
using ElementReader = Reference<SceneNode> (*)(SceneParserContext& context, const TiXmlElement& element,
                                               const ParseDirectories& directories);

// Reads the document at path, appending one node per top-level element to nodes (after those already there). The
// root must be "scenedata". On failure the nodes read before the failing element stay in nodes.
void loadSceneData(SceneParserContext& context, const String& path, Vector<Reference<SceneNode>>& nodes,
                   const ParseDirectories& directories);
// The same for a document held in memory; name stands for its path in messages.
void loadSceneDataFromText(SceneParserContext& context, const String& name, std::string_view text,
                           Vector<Reference<SceneNode>>& nodes, const ParseDirectories& directories);

// Runs load, turning the failures of opening and parsing a document, and those of file access deep inside a
// reader, into SceneParserExcep with the same text; everything else passes through as it is.
void convertingDocumentFailures(const std::function<void()>& load);

// Reads one top-level element through the reader registered under its name.
Reference<SceneNode> parseElement(SceneParserContext& context, const TiXmlElement& element,
                                  const ParseDirectories& directories);
// The reader registered under a top-level element name, or null.
ElementReader findElementReader(const char* name);

void checkAllowedChildElements(const TiXmlElement& element, ElementNames names);
// Each child's name in either list.
void checkAllowedChildElements(const TiXmlElement& element, ElementNames names, ElementNames moreNames);
void checkChildElementsOneOf(const TiXmlElement& element, ElementNames names);
// Each listed name at most once among the children.
void checkChildElementsUnique(const TiXmlElement& element, ElementNames names);
String getElementLocationText(const TiXmlElement& element);
std::string joinStringSet(const std::set<std::string>& names, const std::string& separator);

bool isMaterialDefined(const SceneParserContext& context, const String& name);
// From the materials, else the aliases; fails when neither holds the name.
Reference<SceneNodeMaterial> getMaterialByName(const SceneParserContext& context, const String& name);

// Runs a SceneParseUtils reader, turning its failure into SceneParserExcep with the same text.
template <class Read>
auto rethrowAsParserExcep(Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const SceneParseUtilsExcep& e) {
    throw SceneParserExcep(e.message);
  }
}

String parseChildString(const TiXmlElement& element, const char* name);
double parseChildReal(const TiXmlElement& element, const char* name);
double parseChildRealWithDefault(const TiXmlElement& element, const char* name, double defaultValue);
bool parseChildBoolWithDefault(const TiXmlElement& element, const char* name, bool defaultValue);
int32_t parseChildIntWithDefault(const TiXmlElement& element, const char* name, int32_t defaultValue);
// An integer meant as a count or an index (a layer, a number of subdivisions or surfaces): a negative one is refused
// with "<name> must be >= 0." and the element's place.
int32_t parseChildCount(const TiXmlElement& element, const char* name);
int32_t parseChildCountWithDefault(const TiXmlElement& element, const char* name, int32_t defaultValue);
const TiXmlElement& getChildElement(const TiXmlElement& element, const char* name);
Vec2d parseChildVec2(const TiXmlElement& element, const char* name);
Vec3d parseChildVec3(const TiXmlElement& element, const char* name);

// Stores the child key's value under key when the element has such a child.
void readDoubleSetting(const TiXmlElement& element, SceneNodeRenderSettings& settings, const char* key);
void readIntSetting(const TiXmlElement& element, SceneNodeRenderSettings& settings, const char* key);

// Uid readers: their messages end with the element's location text.
uint32_t parseChildUnsignedInt(const TiXmlElement& element, const char* name);
uint32_t parseElementUnsignedInt(const TiXmlElement& element);
// The child name read as a uid when the element has a "uid" child, else 0xFFFFFFFF.
uint32_t parseUIDWithDefault(const TiXmlElement& element, const char* name);
// The child name read as a uid when the element has a child of that name, else 0xFFFFFFFF.
uint32_t parseChildUIDWithDefault(const TiXmlElement& element, const char* name);

// path taken from baseDirectory unless it is absolute.
String resolvePath(const String& baseDirectory, const String& path);

// Number lists given as text (attribute values); slots read before a failure keep their values.
void parseVec2fText(const String& text, float* out);
void parseVec3fText(const String& text, float* out);

Reference<ConstantWavelengthIndependentParam> parseConstantWavelengthIndependentParam(SceneParserContext& context,
                                                                                      const TiXmlElement& element);
Reference<ConstantDisplacementParam> parseConstantDisplacementParam(SceneParserContext& context,
                                                                    const TiXmlElement& element);

}  // namespace SceneParser
}  // namespace Zorvan
