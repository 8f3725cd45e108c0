/*
 * Computes noise for the host preview and writes the matching ZSL expression. readNoiseParams
 * copies the node's settings into members for both uses. For the preview, InitRender must run
 * before Output, since it loads those settings and fills the permutation table that the noise
 * functions read. Output then chooses a sample point, evaluates the noise there and turns it into
 * grey or a blend of two colours.
 */
#include "source/shader/ZslNoiseShader.h"

#include <new>

#include "c4d.h"
#include "source/GuardedPluginData.h"
#include "source/PluginIds.h"
#include "source/RenderSettingsLookup.h"
#include "source/shader/PreviewNoise.h"
#include "source/shader/ZslNodeShaderIds.h"

namespace {

// Used by the preview only. getZslExpression spells out the same count in its text, so the two
// have to be changed together.
constexpr LONG kFbmOctaves = 8;

}  // namespace

NodeData* ZslNoiseShader::Alloc() {
  return new (std::nothrow) GuardedShaderData<ZslNoiseShader>("the ZSL noise shader");
}

Bool ZslNoiseShader::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  bc->SetLong(ZSLNOISE_KIND, ZSLNOISE_KIND_NOISE);
  bc->SetLong(ZSLNOISE_SPACE, ZSLNOISE_SPACE_UV);
  bc->SetVector(ZSLNOISE_SCALE, Vector(1.0f));
  bc->SetReal(ZSLNOISE_MULTIPLIER, 1.0f);
  bc->SetLong(ZSLNOISE_OUTPUT, ZSLNOISE_OUTPUT_TWO_COLOUR);
  bc->SetVector(ZSLNOISE_COLOUR_1, Vector(1.0f));
  bc->SetVector(ZSLNOISE_COLOUR_2, Vector(0.0f));
  return TRUE;
}

// Greys out the two colours unless the output mode uses them; other parameters stay enabled.
Bool ZslNoiseShader::GetDEnabling(GeListNode* node, const DescID& id, const GeData& /*data*/, LONG /*flags*/,
                                  const BaseContainer* /*itemDescription*/) {
  if (!node) return FALSE;
  const LONG p = id[0].id;
  if (p == ZSLNOISE_COLOUR_1 || p == ZSLNOISE_COLOUR_2)
    return static_cast<BaseList2D*>(node)->GetDataInstance()->GetLong(ZSLNOISE_OUTPUT) == ZSLNOISE_OUTPUT_TWO_COLOUR;
  return TRUE;
}

bool ZslNoiseShader::readNoiseParams(GeListNode* node) {
  if (!node) return false;
  const BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  kind_ = bc->GetLong(ZSLNOISE_KIND);
  space_ = bc->GetLong(ZSLNOISE_SPACE);
  output_ = bc->GetLong(ZSLNOISE_OUTPUT);
  scale_ = bc->GetVector(ZSLNOISE_SCALE);
  multiplier_ = bc->GetReal(ZSLNOISE_MULTIPLIER);
  // Looked up through the node's document, so the unit scale is as fresh as the last call of this
  // method.
  unitScale_ = getUnitScale(findRenderSettings(node->GetDocument()));
  colour1_ = bc->GetVector(ZSLNOISE_COLOUR_1);
  colour2_ = bc->GetVector(ZSLNOISE_COLOUR_2);
  return true;
}

LONG ZslNoiseShader::InitRender(PluginShader* sh, InitRenderStruct* /*irs*/) {
  readNoiseParams(sh);
  initNoisePermutation();
  return LOAD_OK;
}

void ZslNoiseShader::FreeRender(PluginShader* /*sh*/) {}

Vector ZslNoiseShader::Output(PluginShader* /*sh*/, ChannelData* cd) {
  Real x, y, z;
  // Position space needs the volume data; without it the sample falls back to texture coordinates.
  if (space_ == ZSLNOISE_SPACE_POSITION && cd->vd) {
    // Renderer space: the host's y and z exchange places.
    const Real px = Real(cd->vd->p.x), py = Real(cd->vd->p.y), pz = Real(cd->vd->p.z);
    // The scale components move with their axes, so scale_.z goes with the host's z even though
    // that ends up in y.
    x = px * unitScale_ * scale_.x;
    y = pz * unitScale_ * scale_.z;
    z = py * unitScale_ * scale_.y;
  } else {
    x = cd->p.x * 10.0f * scale_.x;
    // v is flipped before scaling: with a scale of 1, v = 0.25 gives 7.5, while u = 0.25 gives
    // 2.5.
    y = (1.0f - cd->p.y) * 10.0f * scale_.y;
    z = cd->p.z * 10.0f * scale_.z;
  }
  const Real n = kind_ == ZSLNOISE_KIND_FBM ? fbm(kFbmOctaves, x, y, z) : improvedNoise(x, y, z);
  if (output_ == ZSLNOISE_OUTPUT_TWO_COLOUR) {
    // Maps -1..1 to 0..1, so a noise of 0 lies halfway between the colours. Nothing is clamped,
    // and a fractal sum above 1 goes past colour 2.
    const Real t = (n + 1.0f) * 0.5f;
    return (colour1_ + (colour2_ - colour1_) * t) * multiplier_;
  }
  // Grey output keeps the sign, so about half of the plain noise is negative.
  return Vector(n * multiplier_);
}

std::string ZslNoiseShader::getZslExpression(LONG vectorResult) {
  if (!readNoiseParams(Get())) return vectorResult ? "Vector(1.0)" : "1.0";
  const std::string c1 = colourToZslVec3(colour1_);
  const std::string c2 = colourToZslVec3(colour2_);
  const bool twoColour = output_ == ZSLNOISE_OUTPUT_TWO_COLOUR;
  const bool fractal = kind_ == ZSLNOISE_KIND_FBM;

  std::string function = fractal ? (twoColour ? "fbm01" : "fbm") : (twoColour ? "noise01" : "noise");
  // Holds the opening parenthesis of the function call too. In position space the scale is written
  // in the order x, z, y, matching the axis exchange in Output.
  std::string argument;
  if (space_ == ZSLNOISE_SPACE_POSITION)
    argument =
        "(mulCompVec3(pos, vec3(" + zslNumber(scale_.x) + ", " + zslNumber(scale_.z) + ", " + zslNumber(scale_.y);
  else
    argument = "(mulCompVec2(getTexCoords(0) * 10.0, vec2(" + zslNumber(scale_.x) + ", " + zslNumber(scale_.y);
  // The fractal functions take the octave count as their second argument.
  argument += fractal ? ")),8)" : ")))";

  // The outer pair keeps the product together when the text is put inside a larger expression. A
  // two-colour number comes out as (Vec3ToReal(lerp(c1, c2, noise01(...))) * m).
  std::string expression = "(";
  if (twoColour) {
    if (!vectorResult) expression += "Vec3ToReal(";
    expression += "lerp(" + c1 + ", " + c2 + ", ";
  } else if (vectorResult) {
    expression += "vec3(";
  }
  expression += function + argument;
  // Closes in reverse what was opened above, so both sets of conditions must stay alike. Plain
  // noise wanted as a number opened nothing.
  if (twoColour) {
    if (!vectorResult) expression += ")";
    expression += ")";
  } else if (vectorResult) {
    expression += ")";
  }
  expression += " * " + zslNumber(multiplier_) + ")";
  return expression;
}

bool registerZslNoiseShader() {
  return RegisterShaderPlugin(ID_ZSL_NOISE, "ZSL Noise", 0, ZslNoiseShader::Alloc, "xzslnoise", 0) != FALSE;
}
