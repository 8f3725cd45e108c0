// Attaches an IES light-distribution file to one emitting material of a model. The material is named by a bound
// material node, a material uid, or the name the model's mesh uses for it.
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class IESProfile : public RefCounted {
 public:
  // No path, no material.
  IESProfile() = default;
  ~IESProfile() override = default;

  void setMaterialUID(uint32_t uid) { material_uid = uid; }
  void setMaterial(const Reference<SceneNodeMaterial>& node) { material = node; }
  // The material's identity: the bound node's current uid, else material_uid.
  uint32_t getMaterialIdentity() const { return material ? material->getUID() : material_uid; }

  // A copy with the same path and the same bound node (then without uid) or, unbound, the same uid;
  // material_name is not carried over.
  Reference<IESProfile> clone() const;
  // The "ies_profile" element at depth; the path follows the options' absolute-path choice. material_name is
  // never written.
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const;

  bool operator==(const IESProfile& other) const;
  bool operator!=(const IESProfile& other) const { return !(*this == other); }

  String material_name;
  String path;
  Reference<SceneNodeMaterial> material;
  uint32_t material_uid = SceneNode::NO_UID;
};

}  // namespace Zorvan
