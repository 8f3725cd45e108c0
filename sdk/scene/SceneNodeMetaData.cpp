/*
 * Stores, copies, writes and compares six free texts that describe a scene. Each text is named
 * once in clone(), writeXML() and doIsEqual(), so a new one has to be added to all three or it is
 * lost on copying, missing from the document or ignored in comparisons. The node refers to no
 * other node, which leaves the uid offset as its one pass.
 */
#include "sdk/scene/SceneNodeMetaData.h"

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

SceneNodeMetaData::SceneNodeMetaData() { setName(String("Metadata")); }

SceneNodeMetaData::~SceneNodeMetaData() = default;

Reference<SceneNode> SceneNodeMetaData::clone() const {
  Reference<SceneNodeMetaData> copy(new SceneNodeMetaData());
  copyBaseFieldsTo(*copy);
  copy->exporter = exporter;
  copy->author = author;
  copy->description = description;
  copy->created_date = created_date;
  copy->platform = platform;
  copy->exporter_specific = exporter_specific;
  return copy;
}

void SceneNodeMetaData::remapReferences(const UIDNodeMap&) {}

// The options are not used: unlike in the material and medium nodes, referencesByUID has no say in
// whether the uid is written.
void SceneNodeMetaData::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "metadata");
  writeUIDAndName(stream, depth + 1);
  writeStringElement(stream, depth + 1, "exporter", exporter);
  writeStringElement(stream, depth + 1, "author", author);
  writeStringElement(stream, depth + 1, "description", description);
  writeStringElement(stream, depth + 1, "created_date", created_date);
  writeStringElement(stream, depth + 1, "platform", platform);
  writeStringElement(stream, depth + 1, "exporter_specific", exporter_specific);
  writeCloseTag(stream, depth, "metadata");
}

void SceneNodeMetaData::doVisit(NodeVisitor& visitor) {
  if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
}

bool SceneNodeMetaData::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeMetaData::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeMetaData::doIsEqual(const SceneNode& other) const {
  // The type must be tested before the static_cast below, which does no check of its own.
  if (!SceneNode::doIsEqual(other) || other.getType() != NODE_TYPE_METADATA) return false;
  const auto& that = static_cast<const SceneNodeMetaData&>(other);
  return exporter == that.exporter && author == that.author && description == that.description &&
         created_date == that.created_date && platform == that.platform && exporter_specific == that.exporter_specific;
}

}  // namespace Zorvan
