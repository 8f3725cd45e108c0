/*
 * Writes the three forms of a volume coefficient, each as an element at the depth the caller
 * gives.
 */
#include "sdk/material/VolumeParam.h"

#include "sdk/material/IndentedLine.h"
#include "sdk/material/ParamForms.h"

namespace Zorvan {

void VolumeParam::writeXML(OStream&, unsigned) const {}

void ConstantVolumeParam::writeXML(OStream& stream, unsigned depth) const {
  writeConstantSpectrumForm(stream, depth, spectrum);
}

// The code is a plain string here, not a ShaderInfo, so this builds the "shader" element itself
// and puts the wavelength flag beside the code line, where the material channels call
// writeShaderForm.
void ShaderVolumeParam::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "shader");
  writeShaderCodeLine(stream, depth + 1, shader.view());
  writeBoolElement(stream, depth + 1, "wavelength_dependent", wavelength_dependent);
  writeCloseTag(stream, depth, "shader");
}

void VoxelVolumeParam::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "voxel");
  writeStringElement(stream, depth + 1, "voxeldata_path", voxeldata_path);
  writeBoolElement(stream, depth + 1, "wavelength_dependent", wavelength_dependent);
  writeCloseTag(stream, depth, "voxel");
}

}  // namespace Zorvan
