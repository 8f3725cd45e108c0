// The internal medium of the transmissive kinds (specular, glossy transparent, diffuse transmitter): the medium
// node that fills the volume behind the surface, referred to by uid and, once bound, by node.
#pragma once

#include <cstdint>

#include "sdk/material/MaterialNodeReference.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OStream.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class NodeVisitor;

// The binding failure for a reference that should name a medium node.
inline constexpr const char* REFERENCED_NODE_NOT_MEDIUM = "Referenced node did not have type SceneNodeMedium";

// Binds an unbound reference through the owner's root: ZorvanException "Could not find root node in <kind>::doVisit()."
// when the owner is in no scene, "Failed to find medium for UID <uid>" when nothing has the uid, or the type
// text when the node found is no medium node.
void bindInternalMedium(MaterialNodeReference& medium, SceneNode* owner, const char* kindName);

// The bound node's own dependency uids and then its uid; nothing while unbound.
void appendInternalMediumDependencyUIDs(const MaterialNodeReference& medium, Vector<uint32_t>& uids);

// The medium's part of a kind's visit: the offset pass offsets the stored uid, the bind pass binds it.
void visitInternalMedium(MaterialNodeReference& medium, NodeVisitor& visitor, SceneNode* owner, const char* kindName);
// Whether the medium is bound to that very node.
bool internalMediumIs(const MaterialNodeReference& medium, const SceneNode* node);
// The dependency uids of a kind whose only reference is its medium: the bound node's, or the stored uid.
Vector<uint32_t> internalMediumDependencyUIDs(const MaterialNodeReference& medium);

// The medium line one level below depth: "internal_medium_uid" with the bound node's uid, or
// "internal_medium_name" with its name. An unbound medium has no form in the document, so writing it throws
// ZorvanException naming the material.
void writeInternalMediumElement(OStream& stream, unsigned depth, const MaterialNodeReference& medium,
                                const WriteOptions& options, const String& materialName);

}  // namespace Zorvan
