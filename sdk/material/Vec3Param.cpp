/*
 * Implements the shader and texture forms of a vector channel: each writes its own element through
 * the shared form helpers and clones itself, and the free function at the end adds the channel's
 * element around it.
 */
#include "sdk/material/Vec3Param.h"

#include "sdk/material/ParamForms.h"

namespace Zorvan {

void Vec3Param::writeXML(OStream&, unsigned) const {}

// shader_info must not be null: writing, visiting and cloning all dereference it unchecked.
void ShaderVec3Param::writeXML(OStream& stream, unsigned depth) const { writeShaderForm(stream, depth, *shader_info); }

void ShaderVec3Param::visit(NodeVisitor& visitor, SceneNode* owner) { shader_info->visit(visitor, owner); }

Reference<Vec3Param> ShaderVec3Param::clone() const {
  return Reference<Vec3Param>(new ShaderVec3Param(shader_info->clone()));
}

void TextureVec3Param::writeXML(OStream& stream, unsigned depth) const {
  writeTextureForm(stream, depth, texture_index);
}

Reference<Vec3Param> TextureVec3Param::clone() const {
  return Reference<Vec3Param>(new TextureVec3Param(texture_index));
}

void writeVec3ParamElement(OStream& stream, unsigned depth, const char* name, const Reference<Vec3Param>& param) {
  writeParamElement(stream, depth, name, param);
}

}  // namespace Zorvan
