/*
 * Writes, visits and copies the ZSL data of a material. The output order is parameters, includes,
 * code; in a visit only the include list takes part, read by one pass and rewritten in place by
 * another.
 */
#include "sdk/material/ShaderInfo.h"

#include "sdk/material/IndentedLine.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void ShaderInfo::writeXML(OStream& stream, unsigned depth) const {
  for (const Reference<ShaderParam>& param : params) param->writeXML(stream, depth + 1);
  // Include paths stay as stored, even when the document asks for absolute paths: only the dependency passes
  // change them.
  for (const String& include : includes) writeStringElement(stream, depth + 1, "include", include);
  writeShaderCodeLine(stream, depth + 1, code.view());
}

void ShaderInfo::visit(NodeVisitor& visitor, SceneNode*) {
  if (visitor.kind == VISIT_GATHER_DEPENDENCIES) {
    for (const String& include : includes) visitor.dependencies.push_back(include);
  } else if (visitor.kind == VISIT_UPDATE_DEPENDENCIES) {
    // The loop variable is a reference so that the mapped path replaces the stored one.
    for (String& include : includes) include = mapDependencyPath(visitor.pathMap, include);
  }
}

Reference<ShaderInfo> ShaderInfo::clone() const {
  Reference<ShaderInfo> copy(new ShaderInfo());
  copy->params.reserve(params.size());
  // Copied references would leave both infos sharing, and editing, the same parameter objects.
  // Entries must not be null.
  for (const Reference<ShaderParam>& param : params) copy->params.push_back(param->clone());
  copy->includes = includes;
  copy->code = code;
  return copy;
}

}  // namespace Zorvan
