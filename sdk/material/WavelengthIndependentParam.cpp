/*
 * Implements the constant, shader and texture forms of a scalar channel. The shader and texture
 * forms write through the same helpers as the spectral channels, while the constant is a bare
 * number and writes its own line.
 */
#include "sdk/material/WavelengthIndependentParam.h"

#include "sdk/material/ParamForms.h"

namespace Zorvan {

void WavelengthIndependentParam::writeXML(OStream&, unsigned) const {}

void ConstantWavelengthIndependentParam::writeXML(OStream& stream, unsigned depth) const {
  // The constant goes one level deeper than the depth passed in, whereas the other two forms hand
  // depth on unchanged: for depth 3 the line stands at 4.
  writeDoubleElement(stream, depth + 1, "constant", value);
}

Reference<WavelengthIndependentParam> ConstantWavelengthIndependentParam::clone() const {
  return Reference<WavelengthIndependentParam>(new ConstantWavelengthIndependentParam(value));
}

void ShaderWavelengthIndependentParam::writeXML(OStream& stream, unsigned depth) const {
  writeShaderForm(stream, depth, *shader_info);
}

Reference<WavelengthIndependentParam> ShaderWavelengthIndependentParam::clone() const {
  // The shader info is cloned as well, so the two parameters share no state through it; it must
  // not be null.
  return Reference<WavelengthIndependentParam>(new ShaderWavelengthIndependentParam(shader_info->clone()));
}

void ShaderWavelengthIndependentParam::visit(NodeVisitor& visitor, SceneNode* owner) {
  shader_info->visit(visitor, owner);
}

void TextureWavelengthIndependentParam::writeXML(OStream& stream, unsigned depth) const {
  writeTextureForm(stream, depth, texture_index);
}

Reference<WavelengthIndependentParam> TextureWavelengthIndependentParam::clone() const {
  // The index is kept as it is, so a material copied with its textures in the same order still
  // finds the right entry.
  return Reference<WavelengthIndependentParam>(new TextureWavelengthIndependentParam(texture_index));
}

void writeWavelengthIndependentParamElement(OStream& stream, unsigned depth, const char* name,
                                            const Reference<WavelengthIndependentParam>& param) {
  writeParamElement(stream, depth, name, param);
}

}  // namespace Zorvan
