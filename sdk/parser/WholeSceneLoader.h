// Reads a whole scene document (root "scene") into a new scene graph: its top-level nodes, the documents it
// includes (each with its own uid offset), the scene-level lights, portals, aliases and layer names, completed
// with a background-settings node and render settings merged from the defaults, the renderer's "inifile.xml",
// the document and a settings text. Every failure leaves as SceneParserExcep, except those of element readers
// that throw other classes.
#pragma once

#include <cstdint>

#include <tinyxml.h>

#include "sdk/parser/SceneParser.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneParserContext;

namespace SceneParser {

// Includes nest at most this many documents deep below the scene document.
inline constexpr uint32_t kMaxIncludeDepth = 16;
// One load reads at most this many documents through includes, however they nest: a document included side by
// side a few times at every level would otherwise multiply the work beyond any end.
inline constexpr uint32_t kMaxIncludedDocuments = 1024;

// The scene at path. settingsText (renderer_settings children, empty for none) overrides the document's render
// settings, which override those of inifile.xml in the directories' settingsDirectory (which must exist), which
// override the defaults. The context's tables are not cleared first.
Reference<SceneNodeRoot> loadScene(SceneParserContext& context, const String& path, const ParseDirectories& directories,
                                   const String& settingsText);

// Reads each child element of element into root, in document order.
void parseSceneChildElements(SceneParserContext& context, const TiXmlElement& element,
                             const ParseDirectories& directories, SceneNodeRoot& root, uint32_t uidOffset);
// Reads one top-level element of a scene document: its nodes are moved by uidOffset and added to root.
void parseSceneChildElement(SceneParserContext& context, const TiXmlElement& element,
                            const ParseDirectories& directories, SceneNodeRoot& root, uint32_t uidOffset);
// Reads the "scenedata" document an "include" element names, relative paths in it taken from its own folder, with
// a fresh uid offset from the root (the offset passed in is not used). A document that is already being read,
// one nested deeper than kMaxIncludeDepth, one more than kMaxIncludedDocuments in the load, or one whose bytes
// would take the load over its FileReadBudget, is refused.
void parseInclude(SceneParserContext& context, const TiXmlElement& element, const ParseDirectories& directories,
                  SceneNodeRoot& root, uint32_t uidOffset);
// Adds offset to every uid the node and its descendants store (none stays none); nothing for offset 0.
void offsetNodeUIDs(SceneNode& node, uint32_t offset);

}  // namespace SceneParser
}  // namespace Zorvan
