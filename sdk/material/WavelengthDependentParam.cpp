/*
 * Implements the constant, shader and texture forms of a spectral channel. A caller holds the base
 * type and goes through writeWavelengthDependentParamElement, which adds the channel's element
 * around the form; clones get their own spectrum or shader info.
 */
#include "sdk/material/WavelengthDependentParam.h"

#include "sdk/material/ParamForms.h"

namespace Zorvan {

void WavelengthDependentParam::writeXML(OStream&, unsigned) const {}

void ConstantWavelengthDependentParam::writeXML(OStream& stream, unsigned depth) const {
  writeConstantSpectrumForm(stream, depth, spectrum);
}

Reference<WavelengthDependentParam> ConstantWavelengthDependentParam::clone() const {
  // A null spectrum is allowed and carried over as null; otherwise the copy gets its own spectrum,
  // so editing one parameter leaves the other alone.
  return Reference<WavelengthDependentParam>(
      new ConstantWavelengthDependentParam(spectrum ? spectrum->clone() : Reference<Spectrum>()));
}

// Needs a non-null shader_info, as do visit and clone below; unlike the spectrum above, it is not
// tested.
void ShaderWavelengthDependentParam::writeXML(OStream& stream, unsigned depth) const {
  writeShaderForm(stream, depth, *shader_info);
}

void ShaderWavelengthDependentParam::visit(NodeVisitor& visitor, SceneNode* owner) {
  shader_info->visit(visitor, owner);
}

Reference<WavelengthDependentParam> ShaderWavelengthDependentParam::clone() const {
  return Reference<WavelengthDependentParam>(new ShaderWavelengthDependentParam(shader_info->clone()));
}

void TextureWavelengthDependentParam::writeXML(OStream& stream, unsigned depth) const {
  writeTextureForm(stream, depth, texture_index);
}

// Only the index is copied, so the clone is meaningful only beside a texture list with the same
// order.
Reference<WavelengthDependentParam> TextureWavelengthDependentParam::clone() const {
  return Reference<WavelengthDependentParam>(new TextureWavelengthDependentParam(texture_index));
}

void writeWavelengthDependentParamElement(OStream& stream, unsigned depth, const char* name,
                                          const Reference<WavelengthDependentParam>& param) {
  writeParamElement(stream, depth, name, param);
}

}  // namespace Zorvan
