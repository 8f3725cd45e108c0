// The element shapes shared by the forms of the parameter families: the "constant" element around a spectrum,
// the "shader" element around a shader info, the "texture" element with its index, and the channel element
// around any parameter.
#pragma once

#include <cstdint>

#include "sdk/material/ShaderInfo.h"
#include "sdk/material/Spectrum.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

void writeConstantSpectrumForm(OStream& stream, unsigned depth, const Reference<Spectrum>& spectrum);
void writeShaderForm(OStream& stream, unsigned depth, const ShaderInfo& shaderInfo);
void writeTextureForm(OStream& stream, unsigned depth, int32_t textureIndex);

template <class Param>
void writeParamElement(OStream& stream, unsigned depth, const char* name, const Reference<Param>& param) {
  if (!param) return;
  writeOpenTag(stream, depth + 1, name);
  param->writeXML(stream, depth + 2);
  writeCloseTag(stream, depth + 1, name);
}

}  // namespace Zorvan
