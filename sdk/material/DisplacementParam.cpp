/*
 * Writes, visits and copies the three forms of a displacement channel. Callers work through the
 * DisplacementParam base, and each form writes its own element inside the channel element that
 * writeDisplacementParamElement adds.
 */
#include "sdk/material/DisplacementParam.h"

#include "sdk/material/IndentedLine.h"
#include "sdk/material/ParamForms.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

// A form that does not override this writes nothing.
void DisplacementParam::writeXML(OStream&, unsigned) const {}

void ConstantDisplacementParam::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "constant");
  writeIndentedLine(stream, depth + 1, StringUtils::doubleToString(value));
  writeCloseTag(stream, depth, "constant");
}

Reference<DisplacementParam> ConstantDisplacementParam::clone() const {
  return Reference<DisplacementParam>(new ConstantDisplacementParam(value));
}

// shader_info must not be null: writing, visiting and cloning all go through it without a check.
void ShaderDisplacementParam::writeXML(OStream& stream, unsigned depth) const {
  writeShaderForm(stream, depth, *shader_info);
}

void ShaderDisplacementParam::visit(NodeVisitor& visitor, SceneNode* owner) { shader_info->visit(visitor, owner); }

Reference<DisplacementParam> ShaderDisplacementParam::clone() const {
  // The shader info is cloned as well, so the copy does not share its ShaderInfo object with the
  // original.
  return Reference<DisplacementParam>(new ShaderDisplacementParam(shader_info->clone()));
}

void TextureDisplacementParam::writeXML(OStream& stream, unsigned depth) const {
  writeTextureForm(stream, depth, texture_index);
}

Reference<DisplacementParam> TextureDisplacementParam::clone() const {
  return Reference<DisplacementParam>(new TextureDisplacementParam(texture_index));
}

void writeDisplacementParamElement(OStream& stream, unsigned depth, const char* name,
                                   const Reference<DisplacementParam>& param) {
  writeParamElement(stream, depth, name, param);
}

}  // namespace Zorvan
