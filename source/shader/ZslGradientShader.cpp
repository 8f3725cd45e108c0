/*
 * Blends two colours by a weight taken from the texture coordinates, once as a host preview and
 * once as ZSL text. InitRender copies the node's parameters into members, which Output then reads
 * for each sample, while getZslExpression refreshes the same members itself before it builds the
 * text.
 */
#include "source/shader/ZslGradientShader.h"

#include <cmath>
#include <new>

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/shader/ZslNodeShaderIds.h"
#include "source/GuardedPluginData.h"

NodeData* ZslGradientShader::Alloc() {
  return new (std::nothrow) GuardedShaderData<ZslGradientShader>("the ZSL gradient shader");
}

Bool ZslGradientShader::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  bc->SetReal(ZSLGRADIENT_MULTIPLIER, 1.0f);
  bc->SetLong(ZSLGRADIENT_DIRECTION, ZSLGRADIENT_U);
  bc->SetVector(ZSLGRADIENT_COLOUR_1, Vector(1.0f));
  bc->SetVector(ZSLGRADIENT_COLOUR_2, Vector(0.0f));
  return TRUE;
}

bool ZslGradientShader::readGradientParams(GeListNode* node) {
  if (!node) return false;
  const BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  multiplier_ = bc->GetReal(ZSLGRADIENT_MULTIPLIER);
  direction_ = bc->GetLong(ZSLGRADIENT_DIRECTION);
  colour1_ = bc->GetVector(ZSLGRADIENT_COLOUR_1);
  colour2_ = bc->GetVector(ZSLGRADIENT_COLOUR_2);
  return true;
}

LONG ZslGradientShader::InitRender(PluginShader* sh, InitRenderStruct* /*irs*/) {
  readGradientParams(sh);
  return LOAD_OK;
}

void ZslGradientShader::FreeRender(PluginShader* /*sh*/) {}

Vector ZslGradientShader::Output(PluginShader* /*sh*/, ChannelData* cd) {
  const Real u = cd->p.x, v = cd->p.y, w = cd->p.z;
  // The radial weight is twice the distance from (0.5, 0.5): 0 at the centre, 1 at the middle of
  // an edge and about 1.41 in a corner.
  Real t;
  if (direction_ == ZSLGRADIENT_V)
    t = v;
  else if (direction_ == ZSLGRADIENT_RADIAL)
    t = 2.0f * std::sqrt((0.5f - u) * (0.5f - u) + (0.5f - v) * (0.5f - v) + w * w);
  else
    t = u;
  // The weight is not clamped, so values above 1 run past colour 2. With white, black and a
  // multiplier of 1, t = 0.25 gives 0.75 grey.
  return (colour1_ + (colour2_ - colour1_) * t) * multiplier_;
}

std::string ZslGradientShader::getZslExpression(LONG vectorResult) {
  if (!readGradientParams(Get())) return vectorResult ? "Vector(1.0)" : "1.0";
  std::string expression;
  if (!vectorResult) expression += "Vec3ToReal(";
  // The parenthesis opened by lerp is closed inside the direction text below, so each branch must
  // end with it.
  expression += "lerp(" + colourToZslVec3(colour1_) + ", " + colourToZslVec3(colour2_);
  if (direction_ == ZSLGRADIENT_V)
    expression += ", dotj(getTexCoords(0)))";
  else if (direction_ == ZSLGRADIENT_RADIAL)
    expression += ", length(vec2(0.5,0.5) - getTexCoords(0)) * 2.0 )";
  else
    expression += ", doti(getTexCoords(0)))";
  // Closes Vec3ToReal, so the multiplier scales the finished number.
  if (!vectorResult) expression += ")";
  expression += " * " + zslNumber(multiplier_);
  return expression;
}

bool registerZslGradientShader() {
  return RegisterShaderPlugin(ID_ZSL_GRADIENT, "ZSL Gradient", 0, ZslGradientShader::Alloc, "xzslgradient", 0) != FALSE;
}
