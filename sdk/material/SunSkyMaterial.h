// The sun-and-sky environment held by the background settings: the sun's direction, the atmosphere's turbidity,
// the sky model and the light layers of sun and sky.
#pragma once

#include <cstdint>

#include "sdk/material/Material.h"
#include "utils/math/VectorTypes.h"

namespace Zorvan {

class SunSkyMaterial : public Material {
 public:
  SunSkyMaterial() = default;

  String getTypeName() const override { return String("sunsky"); }
  int32_t getType() const override { return MATERIAL_TYPE_SUNSKY; }
  uint32_t getMaxLayerIndex() const override { return sun_layer > sky_layer ? sun_layer : sky_layer; }
  void doVisit(NodeVisitor&, SceneNode*) override {}
  bool hasDisplacement() const override { return false; }
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Vec3d sundir{0.0, 0.0, 1.0};  // towards the sun, renderer space
  double turbidity = 2.0;
  bool extra_atmospheric = false;
  bool enable_sky = true;
  uint32_t sun_layer = 0;
  uint32_t sky_layer = 0;
  String model{"original"};
};

}  // namespace Zorvan
