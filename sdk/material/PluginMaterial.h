// A material implemented by a renderer plug-in, named by plug-in and material name. Its named parameters are
// filled by the scene reader and carried along; they are neither written nor visited.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/VolumeParam.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"

namespace Zorvan {

template <class Param>
struct NamedParam {
  String name;
  Reference<Param> param;
};

class PluginMaterial : public Material {
 public:
  PluginMaterial() = default;

  String getTypeName() const override { return String("plugin"); }
  int32_t getType() const override { return MATERIAL_TYPE_PLUGIN; }
  uint32_t getMaxLayerIndex() const override { return layer; }
  void doVisit(NodeVisitor&, SceneNode*) override {}
  bool hasDisplacement() const override { return false; }
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  String plugin_name;
  String material_name;
  uint32_t layer = 0;
  Vector<NamedParam<WavelengthDependentParam>> wavelength_dependent_params;
  Vector<NamedParam<WavelengthIndependentParam>> wavelength_independent_params;
  Vector<NamedParam<DisplacementParam>> displacement_params;
  Vector<NamedParam<VolumeParam>> volume_params;
  Vector<NamedParam<Vec3Param>> vec3_params;
};

}  // namespace Zorvan
