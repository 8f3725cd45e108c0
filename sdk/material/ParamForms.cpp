/*
 * Wraps the constant, shader and texture forms of a parameter in their elements.
 */
#include "sdk/material/ParamForms.h"

namespace Zorvan {

void writeConstantSpectrumForm(OStream& stream, unsigned depth, const Reference<Spectrum>& spectrum) {
  writeOpenTag(stream, depth, "constant");
  // A null spectrum still leaves an empty constant element.
  if (spectrum) spectrum->writeXML(stream, depth + 1);
  writeCloseTag(stream, depth, "constant");
}

void writeShaderForm(OStream& stream, unsigned depth, const ShaderInfo& shaderInfo) {
  writeOpenTag(stream, depth, "shader");
  // The shader info gets the tag's own depth, not one more as the spectrum does; changing that
  // would alter the output.
  shaderInfo.writeXML(stream, depth);
  writeCloseTag(stream, depth, "shader");
}

void writeTextureForm(OStream& stream, unsigned depth, int32_t textureIndex) {
  writeOpenTag(stream, depth, "texture");
  writeIntElement(stream, depth + 1, "texture_index", textureIndex);
  writeCloseTag(stream, depth, "texture");
}

}  // namespace Zorvan
