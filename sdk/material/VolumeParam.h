// A volume coefficient of a medium (absorption, scattering) and the plug-in material's volume list: a constant
// spectrum, ZSL code held directly, or a voxel data file. Volume parameters are neither visited nor copied, and
// their users write the element around them.
#pragma once

#include <cstdint>

#include "sdk/material/Spectrum.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

enum VolumeParamType : int32_t {
  VOLUME_PARAM_TYPE_CONSTANT = 0,
  VOLUME_PARAM_TYPE_SHADER = 1,
  VOLUME_PARAM_TYPE_VOXEL = 2,
};

class VolumeParam : public RefCounted {
 public:
  ~VolumeParam() override = default;
  // The form's element at depth.
  virtual void writeXML(OStream& stream, unsigned depth) const;
  virtual int32_t getType() const = 0;

 protected:
  VolumeParam() = default;
};

class ConstantVolumeParam : public VolumeParam {
 public:
  explicit ConstantVolumeParam(const Reference<Spectrum>& spectrum) : spectrum(spectrum) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return VOLUME_PARAM_TYPE_CONSTANT; }

  Reference<Spectrum> spectrum;
};

class ShaderVolumeParam : public VolumeParam {
 public:
  ShaderVolumeParam(const String& shader, bool wavelength_dependent)
      : shader(shader), wavelength_dependent(wavelength_dependent) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return VOLUME_PARAM_TYPE_SHADER; }

  String shader;  // ZSL source
  bool wavelength_dependent;
};

// The path is written as stored: it is no dependency of the scene.
class VoxelVolumeParam : public VolumeParam {
 public:
  VoxelVolumeParam(const String& voxeldata_path, bool wavelength_dependent)
      : voxeldata_path(voxeldata_path), wavelength_dependent(wavelength_dependent) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return VOLUME_PARAM_TYPE_VOXEL; }

  String voxeldata_path;
  bool wavelength_dependent;
};

}  // namespace Zorvan
