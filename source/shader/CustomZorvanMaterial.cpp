/*
 * Defines the material plug-in's node: its default settings, its registration with the host and
 * the rules tying a material type to its channel switches. Settings live in the node's
 * BaseContainer, which Init fills in order: plain defaults, then the parameter groups, then the
 * switches derived from the stored type. Each group is a block of ids at a base number, so the
 * group functions work on base plus offset. The lookups at the end give other code a group's
 * switch and tell ZSL shaders from other ones.
 */
#include "source/shader/CustomZorvanMaterial.h"

#include <new>

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/GuardedPluginData.h"

namespace {

constexpr LONG kMaterialInfo = 0x20000001;
constexpr LONG kRenderInfo = 0x06000006;

// Sizes every row of kTypeSwitches. A switch added to ZMAT_CHANNEL_SWITCHES without a new column
// still compiles: the missing last value becomes 0, which turns that switch off for the type.
constexpr int kSwitchCount = sizeof ZMAT_CHANNEL_SWITCHES / sizeof ZMAT_CHANNEL_SWITCHES[0];

// One row of the type table. Values are matched to switches by position alone, so reordering
// ZMAT_CHANNEL_SWITCHES means reordering the columns of every row.
struct TypeSwitches {
  LONG type;
  LONG values[kSwitchCount];  // in the order of ZMAT_CHANNEL_SWITCHES
};

// Per material type, the value each switch takes: 1 on, 0 off, -1 left as the user set it.
constexpr TypeSwitches kTypeSwitches[] = {
    // columns: blend albedo Phong bump displacement emission exponent sigma medium specular absorption-layer
    // normal-map coating double-sided-thin, then the groups 10000 11000 12000 13000 14000 15000 16000 17000
    {ZMAT_TYPE_DIFFUSE, /*      */ {-1, 1, 0, -1, -1, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {ZMAT_TYPE_OREN_NAYAR, /*   */ {-1, 1, 0, -1, -1, -1, 0, 1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {ZMAT_TYPE_PHONG, /*        */ {-1, 1, 1, -1, -1, -1, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0}},
    {ZMAT_TYPE_DIFFUSE_TRANSMITTER, {-1, 1, 0, -1, -1, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {ZMAT_TYPE_SPECULAR, /*     */ {-1, 0, 0, -1, -1, -1, 0, 0, 1, 1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {ZMAT_TYPE_BLEND, /*        */ {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {ZMAT_TYPE_GLOSSY_TRANSPARENT, {-1, 0, 0, -1, -1, -1, 1, 0, 1, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {ZMAT_TYPE_NULL, /*         */ {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {ZMAT_TYPE_COATING, /*      */ {-1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, -1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
    {ZMAT_TYPE_DOUBLE_SIDED_THIN, {-1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, -1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1}},
};

struct GroupSwitch {
  LONG base;
  LONG switchId;
};

// Pairs each group's base id with the id of its on/off switch, for groupSwitchId. A new group
// needs an entry here as well as a column in kTypeSwitches.
constexpr GroupSwitch kGroupSwitches[] = {
    {ZMAT_COATING_ABSORPTION, ZMAT_COATING_ABSORPTION_ENABLE},
    {ZMAT_COATING_THICKNESS, ZMAT_COATING_THICKNESS_ENABLE},
    {ZMAT_ROUGHNESS, ZMAT_ROUGHNESS_ENABLE},
    {ZMAT_FRESNEL_SCALE, ZMAT_FRESNEL_SCALE_ENABLE},
    {ZMAT_DST_BACK_FRESNEL_SCALE, ZMAT_DST_BACK_FRESNEL_SCALE_ENABLE},
    {ZMAT_DST_BACK_ROUGHNESS, ZMAT_DST_BACK_ROUGHNESS_ENABLE},
    {ZMAT_DST_TRANSMITTANCE, ZMAT_DST_TRANSMITTANCE_ENABLE},
    {ZMAT_DST_R_F, ZMAT_DST_R_F_ENABLE},
};

// The shader plug-ins whose content is ZSL code, in the order they are tested.
constexpr LONG kZslShaderIds[] = {ID_ZSL_SHADER, ID_ZSL_NOISE, ID_ZSL_BLEND, ID_ZSL_GRADIENT, ID_ZSL_NORMAL};

// A channel's texture exponent and its a, b, c.
void setTextureMapping(BaseContainer* bc, LONG exponentId, Real exponent, Real b) {
  // Relies on the ids of a, b and c directly following the exponent's id. The defaults use
  // exponent 2.2 for colour textures and 1 for scalar, bump, displacement and normal map ones; a
  // and c start at zero everywhere.
  bc->SetReal(exponentId, exponent);
  bc->SetReal(exponentId + 1, 0.0f);
  bc->SetReal(exponentId + 2, b);
  bc->SetReal(exponentId + 3, 0.0f);
}

// Covers the settings outside the parameter groups and leaves the channel switches alone; Init
// sets those afterwards.
void writeMaterialDefaults(BaseContainer* bc) {
  bc->SetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
  bc->SetLong(ZMAT_PREVIEW_QUALITY, ZMAT_PREVIEW_48);
  bc->SetBool(ZMAT_SHADOW_CATCHER, FALSE);
  bc->SetLong(ZMAT_BAKE_WIDTH, 1024);
  bc->SetLong(ZMAT_BAKE_HEIGHT, 1024);

  bc->SetReal(ZMAT_BLEND_AMOUNT, 0.5f);
  setTextureMapping(bc, ZMAT_BLEND_TEX_EXPONENT, 1.0f, 1.0f);
  bc->SetBool(ZMAT_BLEND_TEX_SMOOTH, FALSE);
  bc->SetBool(ZMAT_BLEND_STEP, FALSE);

  bc->SetVector(ZMAT_ALBEDO_RGB, Vector(1.0f));
  bc->SetReal(ZMAT_ALBEDO_RGB_SCALE, 0.8f);
  bc->SetReal(ZMAT_ALBEDO_RGB_GAMMA, 2.2f);
  setTextureMapping(bc, ZMAT_ALBEDO_TEX_EXPONENT, 2.2f, 1.0f);

  bc->SetReal(ZMAT_PHONG_IOR, 1.6f);
  bc->SetBool(ZMAT_PHONG_SPECULAR_REFLECTIVITY, FALSE);
  bc->SetBool(ZMAT_PHONG_USE_NK, FALSE);
  bc->SetLong(ZMAT_PHONG_NK_DATA, 1);

  bc->SetReal(ZMAT_EXPONENT, 1000.0f);
  setTextureMapping(bc, ZMAT_EXPONENT_TEX_EXPONENT, 1.0f, 1.0f);
  bc->SetBool(ZMAT_EXPONENT_TEX_SMOOTH, FALSE);

  bc->SetReal(ZMAT_SIGMA, 0.2f);
  setTextureMapping(bc, ZMAT_SIGMA_TEX_EXPONENT, 1.0f, 1.0f);
  bc->SetBool(ZMAT_SIGMA_TEX_SMOOTH, FALSE);

  setTextureMapping(bc, ZMAT_BUMP_TEX_EXPONENT, 1.0f, 0.001f);
  bc->SetBool(ZMAT_BUMP_TEX_SMOOTH, FALSE);
  setTextureMapping(bc, ZMAT_DISPLACEMENT_TEX_EXPONENT, 1.0f, 0.001f);
  bc->SetBool(ZMAT_DISPLACEMENT_TEX_SMOOTH, FALSE);
  setTextureMapping(bc, ZMAT_NORMAL_MAP_TEX_EXPONENT, 1.0f, 1.0f);

  // The kind selects which of the values below is used; the others are stored so that each kind
  // has a starting value when the user changes to it.
  bc->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_RGB);
  bc->SetVector(ZMAT_EMISSION_RGB, Vector(1.0f));
  bc->SetReal(ZMAT_EMISSION_RGB_SCALE, 0.8f);
  bc->SetReal(ZMAT_EMISSION_RGB_GAMMA, 1.0f);
  bc->SetReal(ZMAT_EMISSION_BB_TEMPERATURE, 6500.0f);
  bc->SetReal(ZMAT_EMISSION_BB_GAIN, 1.0f);
  bc->SetReal(ZMAT_EMISSION_PEAK_MIN, 100.0f);
  bc->SetReal(ZMAT_EMISSION_PEAK_WIDTH, 600.0f);
  bc->SetReal(ZMAT_EMISSION_PEAK_VALUE, 1.0f);
  bc->SetReal(ZMAT_EMISSION_BASE_VALUE, 1.0f);
  bc->SetReal(ZMAT_EMISSION_UNIFORM, 1.0f);
  bc->SetString(ZMAT_EMISSION_TAB_DATA, String());
  setTextureMapping(bc, ZMAT_EMISSION_TEX_EXPONENT, 2.2f, 1.0f);
  bc->SetBool(ZMAT_USE_EMISSION_SCALE, FALSE);
  bc->SetLong(ZMAT_EMISSION_SCALE_MEASURE, ZMAT_MEASURE_LUMINOUS_FLUX);
  bc->SetReal(ZMAT_EMISSION_SCALE_VALUE, 100.0f);
  bc->SetLong(ZMAT_EMISSION_LAYER, 0);

  bc->SetLong(ZMAT_MEDIUM_TYPE, ZMAT_MEDIUM_BASIC);
  bc->SetLong(ZMAT_MEDIUM_PRECEDENCE, 10);
  bc->SetReal(ZMAT_MEDIUM_IOR, 1.6f);
  bc->SetReal(ZMAT_MEDIUM_CAUCHY_B, 0.0f);
  bc->SetLong(ZMAT_ABSORPTION_KIND, ZMAT_SPECTRUM_RGB);
  bc->SetVector(ZMAT_ABSORPTION_RGB, Vector(1.0f));
  bc->SetReal(ZMAT_ABSORPTION_RGB_SCALE, 1.0f);
  bc->SetReal(ZMAT_ABSORPTION_RGB_GAMMA, 1.0f);
  bc->SetReal(ZMAT_ABSORPTION_BB_TEMPERATURE, 6500.0f);
  bc->SetReal(ZMAT_ABSORPTION_BB_GAIN, 1.0f);
  bc->SetReal(ZMAT_ABSORPTION_PEAK_MIN, 100.0f);
  bc->SetReal(ZMAT_ABSORPTION_PEAK_WIDTH, 600.0f);
  bc->SetReal(ZMAT_ABSORPTION_PEAK_VALUE, 1.0f);
  bc->SetReal(ZMAT_ABSORPTION_BASE_VALUE, 1.0f);
  bc->SetReal(ZMAT_ABSORPTION_UNIFORM, 0.0f);
  bc->SetReal(ZMAT_ABSORPTION_TAB_START, 400.0f);
  bc->SetReal(ZMAT_ABSORPTION_TAB_END, 700.0f);
  bc->SetString(ZMAT_ABSORPTION_TAB_DATA, "0.1 0.1");
  bc->SetBool(ZMAT_MEDIUM_SSS, FALSE);
  bc->SetLong(ZMAT_SSS_KIND, ZMAT_SPECTRUM_UNIFORM);
  bc->SetVector(ZMAT_SSS_RGB, Vector(0.0f));
  bc->SetReal(ZMAT_SSS_RGB_SCALE, 1.0f);
  bc->SetReal(ZMAT_SSS_RGB_GAMMA, 1.0f);
  bc->SetReal(ZMAT_SSS_BB_TEMPERATURE, 6500.0f);
  bc->SetReal(ZMAT_SSS_BB_GAIN, 1.0f);
  bc->SetReal(ZMAT_SSS_PEAK_MIN, 100.0f);
  bc->SetReal(ZMAT_SSS_PEAK_WIDTH, 600.0f);
  bc->SetReal(ZMAT_SSS_PEAK_VALUE, 1.0f);
  bc->SetReal(ZMAT_SSS_BASE_VALUE, 1.0f);
  bc->SetReal(ZMAT_SSS_UNIFORM, 0.0f);
  bc->SetReal(ZMAT_SSS_TAB_START, 400.0f);
  bc->SetReal(ZMAT_SSS_TAB_END, 700.0f);
  bc->SetString(ZMAT_SSS_TAB_DATA, "0.1 0.1");
  bc->SetLong(ZMAT_PHASE_FUNCTION, ZMAT_PHASE_UNIFORM);
  bc->SetVector(ZMAT_HG_G_RGB, Vector(0.9f));
  bc->SetReal(ZMAT_HG_G_GAMMA, 2.2f);
  bc->SetReal(ZMAT_DERMIS_HEMOGLOBIN_FRACTION, 0.05f);
  bc->SetReal(ZMAT_EPIDERMIS_MELANIN_FRACTION, 0.25f);
  bc->SetReal(ZMAT_EPIDERMIS_MELANIN_TYPE_BLEND, 0.5f);
  bc->SetReal(ZMAT_ATMOSPHERE_TURBIDITY, 2.0f);
  bc->SetVector(ZMAT_ATMOSPHERE_CENTER, Vector(0.0f));

  bc->SetBool(ZMAT_SPECULAR_TRANSPARENT, TRUE);
  bc->SetString(ZMAT_SPECULAR_PRIVATE_DATA, String());
  bc->SetVector(ZMAT_ABSORPTION_LAYER_RGB, Vector(1.0f));
  bc->SetReal(ZMAT_ABSORPTION_LAYER_RGB_SCALE, 0.8f);
  bc->SetReal(ZMAT_ABSORPTION_LAYER_RGB_GAMMA, 2.2f);
  setTextureMapping(bc, ZMAT_ABSORPTION_LAYER_TEX_EXPONENT, 2.2f, 1.0f);
  bc->SetReal(ZMAT_COATING_IOR, 1.5f);
  bc->SetBool(ZMAT_COATING_INTERFERENCE, FALSE);
  bc->SetReal(ZMAT_DST_IOR, 1.5f);
}

}  // namespace

// With nothrow, running out of memory gives the host a null pointer instead of an exception
// passing through its call.
NodeData* CustomZorvanMaterial::Alloc() {
  return new (std::nothrow) GuardedMaterialData<CustomZorvanMaterial>("the Zorvan material");
}

// Resets the container's settings and the members kept outside it, so both start from the same
// state.
Bool CustomZorvanMaterial::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  writeMaterialDefaults(bc);
  initSpectrumGroupDefaults(bc, ZMAT_COATING_ABSORPTION);
  initSpectrumGroupDefaults(bc, ZMAT_DST_TRANSMITTANCE);
  for (LONG base : {ZMAT_COATING_THICKNESS, ZMAT_ROUGHNESS, ZMAT_DST_BACK_ROUGHNESS, ZMAT_FRESNEL_SCALE,
                    ZMAT_DST_BACK_FRESNEL_SCALE, ZMAT_DST_R_F})
    initLayerGroupDefaults(bc, base);
  // Must follow writeMaterialDefaults, since it reads the type stored there. For the diffuse
  // default it turns albedo on and leaves the switches marked -1, such as bump and emission,
  // unwritten.
  setChannelSwitchesForMaterialType(this, bc);
  albedoSampler_.reset();
  transparent_ = 0;
  return TRUE;
}

Bool CustomZorvanMaterial::GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) {
  return MaterialData::GetDParameter(node, id, data, flags);
}

// Adds nothing to the base class, so storing a new material type here does not itself adjust the
// channel switches; setChannelSwitchesForMaterialType has to be called for that.
Bool CustomZorvanMaterial::SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) {
  return MaterialData::SetDParameter(node, id, data, flags);
}

LONG CustomZorvanMaterial::GetRenderInfo(PluginMaterial* /*mat*/) { return kRenderInfo; }

bool registerCustomZorvanMaterial() {
  String name = GeLoadString(IDS_CUSTOM_ZORVAN_MATERIAL);
  // With no name string the material is not registered, yet the result is true: the caller sees a
  // failure only when the host refuses the registration.
  if (!name.Content()) return true;
  return RegisterMaterialPlugin(ID_CUSTOM_ZORVAN_MATERIAL, name, kMaterialInfo, CustomZorvanMaterial::Alloc,
                                "Mzorvanmaterial", 0) != FALSE;
}

// Applies the row of the stored type; a type without a row changes nothing. For Phong it turns
// albedo, Phong and exponent on, leaves blend, bump, displacement, emission, normal map and group
// 13000 to the user, and turns the rest off. Values forced to 0 are not remembered: changing from
// diffuse to blend and back leaves bump off even if it was on before.
void setChannelSwitchesForMaterialType(CustomZorvanMaterial* /*material*/, BaseContainer* data) {
  if (!data) return;
  LONG type = data->GetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
  for (const TypeSwitches& row : kTypeSwitches) {
    if (row.type != type) continue;
    for (int i = 0; i < kSwitchCount; ++i)
      if (row.values[i] >= 0) data->SetBool(ZMAT_CHANNEL_SWITCHES[i], row.values[i]);
    return;
  }
}

// Fills one spectrum group, with uniform as the selected kind. The texture mapping ids are offsets
// from the base too, so the same code serves both groups Init passes.
void initSpectrumGroupDefaults(BaseContainer* data, LONG g) {
  if (!data) return;
  data->SetLong(g + ZMAT_GROUP_SPECTRUM_KIND, ZMAT_SPECTRUM_UNIFORM);
  data->SetVector(g + ZMAT_GROUP_RGB, Vector(0.8f));
  data->SetReal(g + ZMAT_GROUP_RGB_SCALE, 0.8f);
  data->SetReal(g + ZMAT_GROUP_RGB_GAMMA, 2.2f);
  data->SetReal(g + ZMAT_GROUP_BB_TEMPERATURE, 6500.0f);
  data->SetReal(g + ZMAT_GROUP_BB_GAIN, 1.0f);
  data->SetReal(g + ZMAT_GROUP_PEAK_MIN, 450.0f);
  data->SetReal(g + ZMAT_GROUP_PEAK_WIDTH, 200.0f);
  data->SetReal(g + ZMAT_GROUP_PEAK_VALUE, 1.0f);
  data->SetReal(g + ZMAT_GROUP_BASE_VALUE, 0.0f);
  // Coating absorption starts at 0 and transmittance at 0.5; 1 applies to any other base.
  Real uniform = g == ZMAT_COATING_ABSORPTION ? 0.0f : g == ZMAT_DST_TRANSMITTANCE ? 0.5f : 1.0f;
  data->SetReal(g + ZMAT_GROUP_UNIFORM, uniform);
  setTextureMapping(data, g + ZMAT_GROUP_TEX_EXPONENT, 2.2f, 1.0f);
}

// Fills one scalar group. Both roughness groups start at 0.3 and the thickness at 1000
// micrometres, which is 0.001 metres once exported; a base not named here, such as either Fresnel
// scale, keeps 1.
void initLayerGroupDefaults(BaseContainer* data, LONG g) {
  if (!data) return;
  Real value = 1.0f;
  if (g == ZMAT_COATING_THICKNESS)
    value = 1000.0f;
  else if (g == ZMAT_ROUGHNESS || g == ZMAT_DST_BACK_ROUGHNESS)
    value = 0.3f;
  else if (g == ZMAT_DST_R_F)
    value = 0.5f;
  data->SetReal(g + ZMAT_GROUP_VALUE, value);
  setTextureMapping(data, g + ZMAT_GROUP_TEX_EXPONENT, 1.0f, 1.0f);
  data->SetBool(g + ZMAT_GROUP_TEX_SMOOTH, FALSE);
}

// Returns 0 for a base that is not in the table, so callers should test for it before using the
// result as a setting id.
LONG groupSwitchId(LONG groupBase) {
  for (const GroupSwitch& g : kGroupSwitches)
    if (g.base == groupBase) return g.switchId;
  return 0;
}

// Separates shaders that can supply ZSL code from those that need baking; null counts as not ZSL.
// Any id added to the list besides ID_ZSL_SHADER must belong to a shader whose node data derives
// from ZslShaderBase, because makeZslShaderParam casts to it unchecked.
bool isZslShader(const CustomZorvanMaterial* /*material*/, const BaseShader* shader) {
  if (!shader) return false;
  for (LONG id : kZslShaderIds)
    if (shader->IsInstanceOf(id)) return true;
  return false;
}
