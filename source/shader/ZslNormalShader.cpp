/*
 * Blends two colours by how directly the surface faces the viewing ray. InitRender caches the
 * node's colours for Output, which computes the weight per sample; getZslExpression reads the
 * colours again and leaves the weight to minCosTheta() in the ZSL text.
 */
#include "source/shader/ZslNormalShader.h"

#include <cmath>
#include <new>

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/shader/ZslNodeShaderIds.h"
#include "source/GuardedPluginData.h"

NodeData* ZslNormalShader::Alloc() {
  return new (std::nothrow) GuardedShaderData<ZslNormalShader>("the ZSL normal shader");
}

Bool ZslNormalShader::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  bc->SetVector(ZSLNORMAL_COLOUR_1, Vector(1.0f));
  bc->SetVector(ZSLNORMAL_COLOUR_2, Vector(0.0f));
  return TRUE;
}

bool ZslNormalShader::readColours(GeListNode* node) {
  if (!node) return false;
  const BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  colour1_ = bc->GetVector(ZSLNORMAL_COLOUR_1, Vector(1.0f));
  colour2_ = bc->GetVector(ZSLNORMAL_COLOUR_2, Vector(1.0f));
  return true;
}

LONG ZslNormalShader::InitRender(PluginShader* sh, InitRenderStruct* /*irs*/) {
  readColours(sh);
  return LOAD_OK;
}

void ZslNormalShader::FreeRender(PluginShader* /*sh*/) {}

Vector ZslNormalShader::Output(PluginShader* /*sh*/, ChannelData* cd) {
  Real t;
  // The product of two vectors is their dot product. With unit vectors it is 0 edge-on, 0.5 at 60
  // degrees and 1 head-on; the absolute value makes both sides of the surface look the same.
  if (cd->vd)
    t = Real(std::fabs(cd->vd->n * cd->vd->ray->v));
  else
    t = std::fabs(cd->n * cd->n);
  return colour1_ + (colour2_ - colour1_) * t;
}

std::string ZslNormalShader::getZslExpression(LONG vectorResult) {
  if (!readColours(Get())) return vectorResult ? "Vector(1.0)" : "(1.0)";
  std::string expression;
  // The lerp yields a vector, so a caller that wants a number gets it wrapped in Vec3ToReal.
  if (!vectorResult) expression += "Vec3ToReal(";
  expression += "lerp(" + colourToZslVec3(colour1_) + ", " + colourToZslVec3(colour2_) + ", minCosTheta())";
  if (!vectorResult) expression += ")";
  return expression;
}

bool registerZslNormalShader() {
  return RegisterShaderPlugin(ID_ZSL_NORMAL, "ZSL Normal", 0, ZslNormalShader::Alloc, "xzslnormal", 0) != FALSE;
}
