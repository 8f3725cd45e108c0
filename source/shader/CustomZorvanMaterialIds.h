// Parameter ids of the custom material: every entry of its parameter container and every element of its
// description ("Mzorvanmaterial") goes by one of these names.
#pragma once

#include "c4d.h"
#include "res/description/Mzorvanmaterial.h"

// Parameter groups: parameter id = group base + offset.
constexpr LONG ZMAT_COATING_ABSORPTION = 10000;
constexpr LONG ZMAT_COATING_THICKNESS = 11000;
constexpr LONG ZMAT_ROUGHNESS = 12000;
constexpr LONG ZMAT_FRESNEL_SCALE = 13000;
constexpr LONG ZMAT_DST_BACK_FRESNEL_SCALE = 14000;
constexpr LONG ZMAT_DST_BACK_ROUGHNESS = 15000;
constexpr LONG ZMAT_DST_TRANSMITTANCE = 16000;
constexpr LONG ZMAT_DST_R_F = 17000;

// Offsets inside a group: 1 to 15 only in the spectrum groups, 21 and 22 only in the scalar groups.
constexpr LONG ZMAT_GROUP_SPECTRUM_KIND = 1;
constexpr LONG ZMAT_GROUP_RGB_SUBGROUP = 2;
constexpr LONG ZMAT_GROUP_RGB = 3;
constexpr LONG ZMAT_GROUP_RGB_SCALE = 4;
constexpr LONG ZMAT_GROUP_RGB_GAMMA = 5;
constexpr LONG ZMAT_GROUP_BLACKBODY_SUBGROUP = 6;
constexpr LONG ZMAT_GROUP_BB_TEMPERATURE = 7;
constexpr LONG ZMAT_GROUP_BB_GAIN = 8;
constexpr LONG ZMAT_GROUP_PEAK_SUBGROUP = 9;
constexpr LONG ZMAT_GROUP_PEAK_MIN = 10;
constexpr LONG ZMAT_GROUP_PEAK_WIDTH = 11;
constexpr LONG ZMAT_GROUP_PEAK_VALUE = 12;
constexpr LONG ZMAT_GROUP_BASE_VALUE = 13;
constexpr LONG ZMAT_GROUP_UNIFORM_SUBGROUP = 14;
constexpr LONG ZMAT_GROUP_UNIFORM = 15;
constexpr LONG ZMAT_GROUP_SHADER = 16;
constexpr LONG ZMAT_GROUP_TEX_EXPONENT = 17;
constexpr LONG ZMAT_GROUP_TEX_A = 18;
constexpr LONG ZMAT_GROUP_TEX_B = 19;
constexpr LONG ZMAT_GROUP_TEX_C = 20;
constexpr LONG ZMAT_GROUP_VALUE = 21;
constexpr LONG ZMAT_GROUP_TEX_SMOOTH = 22;

// Phong options.
constexpr LONG ZMAT_PHONG_NK_NAME = 6145;

// Every channel switch, in the order of the material-type switch table.
inline constexpr LONG ZMAT_CHANNEL_SWITCHES[] = {ZMAT_BLEND_ENABLE,
                                                 ZMAT_ALBEDO_ENABLE,
                                                 ZMAT_PHONG_OPTIONS_ENABLE,
                                                 ZMAT_BUMP_ENABLE,
                                                 ZMAT_DISPLACEMENT_ENABLE,
                                                 ZMAT_EMISSION_ENABLE,
                                                 ZMAT_EXPONENT_ENABLE,
                                                 ZMAT_SIGMA_ENABLE,
                                                 ZMAT_MEDIUM_ENABLE,
                                                 ZMAT_SPECULAR_OPTIONS_ENABLE,
                                                 ZMAT_ABSORPTION_LAYER_ENABLE,
                                                 ZMAT_NORMAL_MAP_ENABLE,
                                                 ZMAT_COATING_ENABLE,
                                                 ZMAT_DST_ENABLE,
                                                 ZMAT_COATING_ABSORPTION_ENABLE,
                                                 ZMAT_COATING_THICKNESS_ENABLE,
                                                 ZMAT_ROUGHNESS_ENABLE,
                                                 ZMAT_FRESNEL_SCALE_ENABLE,
                                                 ZMAT_DST_BACK_FRESNEL_SCALE_ENABLE,
                                                 ZMAT_DST_BACK_ROUGHNESS_ENABLE,
                                                 ZMAT_DST_TRANSMITTANCE_ENABLE,
                                                 ZMAT_DST_R_F_ENABLE};
