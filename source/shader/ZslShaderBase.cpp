#include "source/shader/ZslShaderBase.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"

namespace {

// What the host is told about the shaders' needs when it prepares to sample them.
constexpr LONG kRenderInfo = 16;

}  // namespace

LONG ZslShaderBase::GetRenderInfo(PluginShader* /*sh*/) { return kRenderInfo; }

bool isZslNodeShader(const BaseShader* shader) {
  if (!shader) return false;
  for (LONG id : {ID_ZSL_NOISE, ID_ZSL_BLEND, ID_ZSL_GRADIENT, ID_ZSL_NORMAL})
    if (shader->IsInstanceOf(id)) return true;
  return false;
}

std::string zslNumber(Real value) { return toStdString(RealToString(value, -1, 5, FALSE, '0')); }

std::string colourToZslVec3(const Vector& colour) {
  return "vec3(" + zslNumber(colour.x) + ", " + zslNumber(colour.y) + ", " + zslNumber(colour.z) + ")";
}
