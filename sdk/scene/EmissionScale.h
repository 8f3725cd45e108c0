// Scales the emission of one material to a photometric quantity (luminous flux, intensity, luminance or
// emittance). Model nodes hold a list of them for their emitting materials; the background settings hold one.
// The material is named by a bound material node, a material uid, or the name the model's mesh uses for it.
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class EmissionScale : public RefCounted {
 public:
  enum Measure : int32_t {
    LUMINOUS_FLUX = 0,
    LUMINOUS_INTENSITY = 1,
    LUMINANCE = 2,
    LUMINOUS_EMITTANCE = 3,
    // No scaling: the element is not written at all.
    NO_EMISSION_SCALE = 4,
  };

  // Luminous flux 1.0, no material.
  EmissionScale() = default;
  ~EmissionScale() override = default;

  void setMaterialUID(uint32_t uid) { material_uid = uid; }
  void setMaterial(const Reference<SceneNodeMaterial>& node) { material = node; }
  // The material's identity: the bound node's current uid, else material_uid.
  uint32_t getMaterialIdentity() const { return material ? material->getUID() : material_uid; }

  // A copy with the same measure and value and the same bound node (then without uid) or, unbound, the same
  // uid; material_name is not carried over.
  Reference<EmissionScale> clone() const;
  // The "emission_scale" element at depth; nothing for NO_EMISSION_SCALE. material_name is never written.
  void writeXML(OStream& stream, unsigned depth) const;

  bool operator==(const EmissionScale& other) const;
  bool operator!=(const EmissionScale& other) const { return !(*this == other); }

  // A Measure; any other code writes an empty "measure" element.
  int32_t measure = LUMINOUS_FLUX;
  double value = 1.0;
  String material_name;
  Reference<SceneNodeMaterial> material;
  uint32_t material_uid = SceneNode::NO_UID;
};

}  // namespace Zorvan
