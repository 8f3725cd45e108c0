/*
 * Reads a scene document into a new root node and completes its settings. loadScene resets the
 * counters of the load, opens the file and walks the top-level elements; parseSceneChildElement
 * sends each to its reader, and an include runs the same walk on another document with its own
 * folder and uid offset. Nodes read in the walk go through addNode, which shifts their uids before
 * the root receives them. The context carries the shared state: the stack of open documents, the
 * include count, the file reads and the record of root uids. After the walk, missing background
 * and render settings are added and the merged render settings are put in.
 */
#include "sdk/parser/WholeSceneLoader.h"

#include <cstring>
#include <utility>

#include "sdk/parser/RenderSettingsReaders.h"
#include "sdk/parser/SceneLevelReaders.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeBackgroundSettings.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/files/FileUtils.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/ZorvanXMLDoc.h"

namespace Zorvan::SceneParser {

namespace {

// The path by which a document is recognised when it is named again; a path that cannot be resolved stays as it
// is (opening it fails next anyway).
String documentIdentity(const std::string& path) {
  try {
    return String(FileUtils::getCanonicalPath(path));
  } catch (const FileUtils::FileUtilsExcep&) {
    return String(path);
  }
}

// Marks a document as being read for as long as it is open.
class OpenDocument {
 public:
  OpenDocument(SceneParserContext& context, const String& identity) : context_(context) {
    context_.openDocuments.push_back(identity);
  }
  // Popping in the destructor keeps the stack right when a reader throws, so a failed load leaves
  // no document marked as open.
  ~OpenDocument() { context_.openDocuments.pop_back(); }
  // A copy would pop a second entry that it never pushed.
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;

 private:
  SceneParserContext& context_;
};

// Only documents on the current include path are in openDocuments, so a file included twice side
// by side passes and only one that leads back to itself is refused. For the depth, 16 open
// documents are the scene and 15 includes, so one more is accepted as the sixteenth; with 17 open
// the next is refused.
void refuseRepeatedOrExcessInclude(const SceneParserContext& context, const String& path, const String& identity) {
  for (const String& open : context.openDocuments)
    if (open == identity)
      throw SceneParserExcep(String("Refused to include '") + path + String("': the document includes itself."));
  // The scene document itself is the first open document.
  if (context.openDocuments.size() > kMaxIncludeDepth)
    throw SceneParserExcep(
        String("Refused to include '") + path +
        String(
            ("': includes nest deeper than " + StringUtils::uInt32ToString(kMaxIncludeDepth) + " documents.").c_str()));
  // This counter leaves out the scene document and is raised after the check, hence >= here: at
  // 1023 one more include is accepted, at 1024 none.
  if (context.includedDocuments >= kMaxIncludedDocuments)
    throw SceneParserExcep(String("Refused to include '") + path +
                           String(("': one scene load reads at most " +
                                   StringUtils::uInt32ToString(kMaxIncludedDocuments) + " included documents.")
                                      .c_str()));
}

// The root's table places uids by value, as the renderer library searches it, so a file whose uids all share
// one bucket would make each addition search that whole bucket for the uid. The loader's own keyed record tells
// a new uid from a repeated one first: a new one is added without that search.
void addNode(SceneParserContext& context, SceneNodeRoot& root, const Reference<SceneNode>& node, uint32_t uidOffset) {
  // The shift comes first because the record and the root's table must both see the final uid.
  offsetNodeUIDs(*node, uidOffset);
  SceneParserContext::RootUIDs& record = context.rootUIDs;
  // Another root, or one that gained children elsewhere: the record starts again from the root's table.
  if (record.root != &root || record.children != root.getChildren().size()) {
    record.uids.clear();
    for (const auto& entry : root.getChildUIDTable()) record.uids.set(entry.key, true);
    record.root = &root;
  }
  // A node with no uid, or with one already recorded, is left to addChild; only a uid known to be
  // new may skip the search.
  const uint32_t uid = node->getUID();
  if (uid != SceneNode::NO_UID && !record.uids.contains(uid))
    root.addChildUnderUnusedUID(node);
  else
    root.addChild(node);
  // The uid is read from the node again, so the record stays right even if addChild gave it
  // another one.
  record.uids.set(node->getUID(), true);
  // The next call compares against this count. Left stale, it would make every addition rebuild
  // the record from the whole table.
  record.children = root.getChildren().size();
}

void addNodes(SceneParserContext& context, SceneNodeRoot& root, const Vector<Reference<SceneNode>>& nodes,
              uint32_t uidOffset) {
  for (const Reference<SceneNode>& node : nodes) addNode(context, root, node, uidOffset);
}

// The scene's own render settings merged over inifile.xml and the defaults, then the settings text over them.
Reference<SceneNodeRenderSettings> mergedSettings(SceneParserContext& context,
                                                  const Reference<SceneNodeRenderSettings>& sceneSettings,
                                                  const ParseDirectories& directories, const String& settingsText) {
  // The second argument of merge overrides the first. A value in both inifile.xml and the scene
  // comes from the scene, one in neither comes from the defaults, and the settings text, merged
  // last, beats them all.
  const Reference<SceneNodeRenderSettings> defaults = SceneNodeRenderSettings::getDefaults();
  const Reference<SceneNodeRenderSettings> iniFile = readIniFile(directories.settingsDirectory);
  Reference<SceneNodeRenderSettings> merged =
      SceneNodeRenderSettings::merge(defaults, SceneNodeRenderSettings::merge(iniFile, sceneSettings));
  if (!settingsText.empty()) {
    // The settings text is a bare run of elements, so it is wrapped into a complete document
    // before it is parsed.
    const String wrapped = String("<?xml version=\"1.0\" encoding=\"utf-8\"?><config><renderer_settings>") +
                           settingsText + String("</renderer_settings></config>");
    merged = SceneNodeRenderSettings::merge(merged, parseSettingsArgument(context, wrapped));
  }
  return merged;
}

}  // namespace

Reference<SceneNodeRoot> loadScene(SceneParserContext& context, const String& path, const ParseDirectories& directories,
                                   const String& settingsText) {
  // The limits hold for one load. Without this reset, a context used again would be refused
  // includes too early.
  context.rectangleLightCount = 0;
  context.includedDocuments = 0;
  context.fileReads.clear();
  OpenedFile file(path.toStdString());
  // The read is counted while file still owns the opened document; further down it is moved into
  // the XML document.
  context.countFileRead(file, "load");
  Reference<SceneNodeRoot> root(new SceneNodeRoot());
  root->setUID(0);

  convertingDocumentFailures([&] {
    // The scene is marked as open too, so an include that names it is refused and the depth is
    // counted from it.
    const OpenDocument open(context, documentIdentity(path.toStdString()));
    ZorvanXMLDoc doc(std::move(file));
    const TiXmlElement& scene = *doc.getRootElement();
    if (std::strcmp(scene.Value(), "scene") != 0)
      throw SceneParserExcep(String("Invalid root element '") + String(scene.Value()) + String("'"));
    // Offset 0 leaves the uids of the scene document as written; only included documents are
    // shifted.
    parseSceneChildElements(context, scene, directories, *root, 0);
  });

  // The nodes added from here on bypass addNode, so its record no longer matches the root's child
  // count and is rebuilt if this root gets more nodes through addNode.
  if (!root->getBackgroundSettings()) root->addChild(Reference<SceneNode>(new SceneNodeBackgroundSettings()));
  Reference<SceneNodeRenderSettings> sceneSettings = root->getRenderSettings();
  if (!sceneSettings) {
    sceneSettings = new SceneNodeRenderSettings();
    root->addChild(sceneSettings);
  }

  const Reference<SceneNodeRenderSettings> merged = mergedSettings(context, sceneSettings, directories, settingsText);
  // The merged node takes the uid and name of the scene's own settings node before mergeNodes, so
  // it goes in under the same identity.
  merged->setUID(sceneSettings->getUID());
  merged->setName(sceneSettings->getName());
  try {
    Vector<Reference<SceneNode>> replacement;
    replacement.push_back(merged);
    root->mergeNodes(replacement);
  } catch (const ZorvanException& e) {
    throw SceneParserExcep(e.message);
  }

  // The settings are fetched from the root again, so the changes below reach the node the root now
  // holds.
  const Reference<SceneNodeRenderSettings> settings = root->getRenderSettings();
  // A white point of (0, 0) counts as not given; one nonzero coordinate is enough for it to be
  // applied.
  if (context.whitePoint.x != 0.0 || context.whitePoint.y != 0.0)
    settings->setWhitePoint(context.whitePoint.x, context.whitePoint.y);
  // Layer names gathered during the walk only fill a gap: layer settings from any of the merged
  // sources take precedence.
  if (settings->layerSettings.empty() && !context.layerNames.empty()) settings->setLayerSettings(context.layerNames);
  return root;
}

void parseSceneChildElements(SceneParserContext& context, const TiXmlElement& element,
                             const ParseDirectories& directories, SceneNodeRoot& root, uint32_t uidOffset) {
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    parseSceneChildElement(context, *child, directories, root, uidOffset);
}

void parseSceneChildElement(SceneParserContext& context, const TiXmlElement& element,
                            const ParseDirectories& directories, SceneNodeRoot& root, uint32_t uidOffset) {
  // Lights and exit portals can yield several nodes, hence addNodes. Aliases and layer names get
  // only the context, so they add nothing to the root and need no offset. Any other name goes to
  // parseElement.
  const std::string name = element.Value();
  if (name == "include")
    parseInclude(context, element, directories, root, uidOffset);
  else if (name == "alias_material")
    parseAliasMaterial(context, element);
  else if (name == "rectanglelight")
    addNodes(context, root, parseRectangleLight(context, element), uidOffset);
  else if (name == "meshlight")
    addNodes(context, root, parseMeshLight(context, element, directories), uidOffset);
  else if (name == "exit_portal")
    addNodes(context, root, parseExitPortal(context, element), uidOffset);
  else if (name == "layer_name")
    parseLayerName(context, element);
  else
    addNode(context, root, parseElement(context, element, directories), uidOffset);
}

void parseInclude(SceneParserContext& context, const TiXmlElement& element, const ParseDirectories& directories,
                  SceneNodeRoot& root, uint32_t) {
  // The offset comes from the root as it stands now, so nested includes do not add up their
  // offsets. With an offset of 100, uid 5 in the included document becomes 105.
  const uint32_t offset = root.getNewUID();
  static const char* const allowed[] = {"pathname", nullptr};
  checkAllowedChildElements(element, allowed);
  const String pathname = parseChildString(element, "pathname");
  const std::string fullPath = FileUtils::join(directories.baseDirectory.toStdString(), pathname.toStdString());
  // The identity serves only to recognise the document; the joined path is the one that is opened
  // and that gives the folder for its relative paths.
  const String identity = documentIdentity(fullPath);
  // Checking before the file is opened means that a refused include is neither read nor counted.
  refuseRepeatedOrExcessInclude(context, String(fullPath), identity);
  OpenedFile file(fullPath);
  context.countFileRead(file, "include");
  // The count is not lowered when the document is done, because the limit is on the total of the
  // load, not on what is open.
  ++context.includedDocuments;

  convertingDocumentFailures([&] {
    const OpenDocument open(context, identity);
    ZorvanXMLDoc doc(std::move(file));
    const ParseDirectories included{String(FileUtils::getDirectory(fullPath)), directories.settingsDirectory};
    parseSceneChildElements(context, *doc.getRootElementNamed("scenedata"), included, root, offset);
  });
}

void offsetNodeUIDs(SceneNode& node, uint32_t offset) {
  if (offset == 0) return;
  NodeVisitor visitor(VISIT_OFFSET_UIDS);
  visitor.uidOffset = offset;
  node.visit(visitor);
}

}  // namespace Zorvan::SceneParser
