/*
 * Implements the top node of a scene graph, working mostly on its list of children. Lookups by
 * kind share one linear scan for the first match, and the typed getters cast its result. finalise
 * takes the graph through two visitor passes, loading and then binding, before it raises the
 * finalised flag. writeToFile streams writeXML into a replacement file and commits that file as
 * its last step. validateSceneGraph is a separate check for callers to run; neither finalise nor
 * writeToFile calls it.
 */
#include "sdk/scene/SceneNodeRoot.h"

#include <string>
#include <utility>

#include "sdk/scene/ModelRunWriter.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileReplacement.h"
#include "utils/streams/OFStream.h"

namespace Zorvan {

namespace {

// Written by writeToFile ahead of the document; writeXML itself starts at the scene tag.
const char* const xmlDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

}  // namespace

SceneNodeRoot::SceneNodeRoot() {
  // The uid counter starts at 0 and getNewUID increments before returning, so the first uid handed
  // out is 1 and does not collide with the root's 0.
  setUID(0);
  setName(String("Scene"));
}

SceneNodeRoot::~SceneNodeRoot() = default;

Reference<SceneNode> SceneNodeRoot::clone() const {
  std::puts("SceneNodeRoot::clone() not yet implemented");
  return Reference<SceneNode>();
}

void SceneNodeRoot::remapReferences(const UIDNodeMap&) {}

void SceneNodeRoot::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "scene");
  const Vector<Reference<SceneNode>>& children = getChildren();
  // The loop header has no increment because the body moves i: by one for an ordinary node, or to
  // the index writeModelRun returns. That index must lie beyond i, or the loop would not end.
  for (uint64_t i = 0; i < children.size();) {
    // A run of model nodes goes to the run writer, which formats a long one on several threads.
    if (children[i]->getType() == NODE_TYPE_MODEL) {
      i = writeModelRun(children, i, stream, depth + 1, options);
      continue;
    }
    children[i]->writeXML(stream, depth + 1, options);
    // A separator, not a terminator: with three ordinary children it follows indices 0 and 1,
    // while at index 2 the test 3 < 3 fails and the closing tag comes without an empty line before
    // it.
    if (i + 1 < children.size()) stream.append('\n');
    ++i;
  }
  writeCloseTag(stream, depth, "scene");
}

void SceneNodeRoot::doVisit(NodeVisitor&) {}

bool SceneNodeRoot::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeRoot::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeRoot::doIsEqual(const SceneNode& other) const { return SceneNode::doIsEqual(other); }

// Returns a borrowed pointer, which the get… callers wrap in a Reference and the find… callers
// pass on raw. Callers static_cast the result, so the type asked for must match the class they
// cast to.
SceneNode* SceneNodeRoot::firstChildOfType(int32_t type) const {
  for (const Reference<SceneNode>& child : getChildren())
    if (child->getType() == type) return child.get();
  return nullptr;
}

Reference<SceneNodeRenderSettings> SceneNodeRoot::getRenderSettings() const {
  return Reference<SceneNodeRenderSettings>(findRenderSettings());
}

Reference<SceneNodeTonemapping> SceneNodeRoot::getTonemapping() const {
  return Reference<SceneNodeTonemapping>(static_cast<SceneNodeTonemapping*>(firstChildOfType(NODE_TYPE_TONEMAPPING)));
}

Reference<SceneNodeMetaData> SceneNodeRoot::getMetaData() const {
  return Reference<SceneNodeMetaData>(static_cast<SceneNodeMetaData*>(firstChildOfType(NODE_TYPE_METADATA)));
}

SceneNodeRenderSettings* SceneNodeRoot::findRenderSettings() const {
  return static_cast<SceneNodeRenderSettings*>(firstChildOfType(NODE_TYPE_RENDER_SETTINGS));
}

void SceneNodeRoot::getMaterials(Vector<Reference<SceneNode>>& materials) const {
  for (const Reference<SceneNode>& child : getChildren())
    if (child->getType() == NODE_TYPE_MATERIAL) materials.push_back(child);
}

void SceneNodeRoot::getMedia(Vector<Reference<SceneNode>>& media) const {
  for (const Reference<SceneNode>& child : getChildren())
    if (child->getType() == NODE_TYPE_MEDIUM) media.push_back(child);
}

// The whole flag word is set to 0, not single bits. With serial 10, children stamped 9 and 10 are
// cleared and one stamped 11 keeps its flags, so a change made after that serial is still seen.
void SceneNodeRoot::clearChangedFlagsUpTo(uint64_t serial) {
  for (const Reference<SceneNode>& child : getChildren())
    if (child->getUpdateSerial() <= serial) child->setFlags(0);
}

// Works in two steps: children with a matching uid are replaced first, then the remaining nodes
// are appended. If the root holds uids 3 and 5 and the list brings 5 and 9, node 5 goes in through
// remapChildren and node 9 through addChild.
void SceneNodeRoot::mergeNodes(const Vector<Reference<SceneNode>>& nodes) {
  UIDNodeMap byUID;
  for (const Reference<SceneNode>& node : nodes) byUID.set(node->getUID(), node);

  remapChildren(byUID);

  // Must follow remapChildren: the lookup by uid is what tells a node that already has a place
  // from one that still needs adding.
  for (const Reference<SceneNode>& node : nodes)
    if (!findNodeByUID(node->getUID())) addChild(node);
}

// An exception from either pass leaves before the last line, so finalised_ is not set by a call
// that fails. Each visitor lives in its own block and is gone before the next step.
void SceneNodeRoot::finalise(const String& scenePath) {
  {
    NodeVisitor loader(VISIT_LOAD_EXTERNAL_DATA);
    loader.scenePath = scenePath;
    // Gives the load pass the folder of the scene file, against which nodes resolve their external
    // paths.
    loader.sceneDirectory = String(FileUtils::getDirectory(scenePath.toStdString()));
    visit(loader);
  }
  {
    NodeVisitor binder(VISIT_BIND_UIDS);
    visit(binder);
  }
  finalised_ = true;
}

void SceneNodeRoot::writeToFile(const String& path, bool absolutePaths) {
  const std::string target = path.toStdString();
  FileReplacement replacement(target);
  // The system's reason (or the refusal) follows the message, which names the file asked for, never the
  // temporary one.
  auto failure = [&path, &replacement](const char* before, const char* after) {
    // The text is built when the lambda is called, so reason() reports the state at that moment,
    // including an error just handed over by writeFailed.
    return ZorvanException(String(before) + path + String(after) + String(replacement.reason()) + String("."));
  };
  if (!replacement.isOpen()) throw failure("Failed to open file '", "' for writing: ");

  {
    // The stream gets the descriptor from the replacement, and the enclosing block destroys the
    // stream before commit() runs.
    OFStream stream{replacement.takeDescriptor()};
    if (!stream.isOpen()) throw failure("Failed to open file '", "' for writing: ");

    stream.writeString(String(xmlDeclaration));

    WriteOptions options;
    options.scenePath = path;
    options.sceneDirectory = String(FileUtils::getDirectory(target));
    options.absolutePaths = absolutePaths;

    try {
      writeXML(stream, 0, options);
    } catch (const ZorvanException& e) {
      throw ZorvanException(e.message);
    } catch (...) {
      throw ZorvanException(String("An unhandled error has occured."));
    }

    // A write error may surface only on closing, so the result is tested before the commit. The
    // error is recorded in the replacement first because the failure message takes its reason from
    // there.
    if (!stream.close()) {
      replacement.writeFailed(stream.error());
      throw failure("Error while writing to '", "': ");
    }
  }

  if (!replacement.commit()) throw failure("Error while writing to '", "': ");
}

// Covers direct children only and stops at the first fault, with uid clashes found before surplus
// nodes of a kind. Having none of a listed kind is accepted.
void validateSceneGraph(const SceneNodeRoot& root) {
  SceneNode::UIDNodeMap byUID;
  for (const Reference<SceneNode>& child : root.getChildren()) {
    // The lookup comes before the set so that a node cannot match itself. The message names the
    // earlier node first, then the one that clashed with it.
    if (const Reference<SceneNode>* earlier = byUID.find(child->getUID())) {
      throw ZorvanException(String("Two nodes sharing the same UID ") + toString(child->getUID()) + String(":\n") +
                            (*earlier)->getName() + String(", ") + child->getName());
    }
    byUID.set(child->getUID(), child);
  }

  struct SingleKind {
    int32_t type;
    const char* message;
  };
  // Checked in table order, so a scene with two cameras and two metadata nodes reports the
  // cameras.
  static const SingleKind singles[] = {
      {NODE_TYPE_RENDER_SETTINGS, "getNumChildrenOfType(SceneNodeRenderSettings) > 1"},
      {NODE_TYPE_TONEMAPPING, "getNumChildrenOfType(SceneNodeToneMapping) > 1"},
      {NODE_TYPE_CAMERA, "getNumChildrenOfType(SceneNodeCamera) > 1"},
      {NODE_TYPE_BACKGROUND_SETTINGS, "getNumChildrenOfType(SceneNodeBackgroundSettings) > 1"},
      {NODE_TYPE_METADATA, "getNumChildrenOfType(SceneNodeMetaData) > 1"},
  };
  for (const SingleKind& single : singles)
    if (root.getNumChildrenOfType(single.type) > 1) throw ZorvanException(String(single.message));
}

}  // namespace Zorvan
