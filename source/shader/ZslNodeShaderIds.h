// Parameter ids of the four ZSL node shaders (descriptions "xzslnoise", "xzslblend", "xzslgradient" and
// "xzslnormal"). The ids of different shaders overlap; each shader only reads its own.
#pragma once

#include "c4d.h"

// Noise.
constexpr LONG ZSLNOISE_KIND = 1500;
constexpr LONG ZSLNOISE_KIND_NOISE = 1501;
constexpr LONG ZSLNOISE_KIND_FBM = 1502;
constexpr LONG ZSLNOISE_SPACE = 1503;
constexpr LONG ZSLNOISE_SPACE_UV = 1504;
constexpr LONG ZSLNOISE_SPACE_POSITION = 1505;
constexpr LONG ZSLNOISE_SCALE = 1506;
constexpr LONG ZSLNOISE_MULTIPLIER = 1507;
constexpr LONG ZSLNOISE_OUTPUT = 1508;
constexpr LONG ZSLNOISE_OUTPUT_TWO_COLOUR = 1509;
// Any output other than two colours is grey; this is the one the description offers.
constexpr LONG ZSLNOISE_OUTPUT_GREY = 1510;
constexpr LONG ZSLNOISE_COLOUR_1 = 1511;
constexpr LONG ZSLNOISE_COLOUR_2 = 1512;

// Blend.
constexpr LONG ZSLBLEND_SHADER_A = 1600;
constexpr LONG ZSLBLEND_SHADER_B = 1601;
constexpr LONG ZSLBLEND_MODE = 1602;
constexpr LONG ZSLBLEND_ADD = 1603;
constexpr LONG ZSLBLEND_SUBTRACT = 1604;
constexpr LONG ZSLBLEND_MULTIPLY = 1605;
constexpr LONG ZSLBLEND_MULTIPLIER = 1606;

// Gradient.
constexpr LONG ZSLGRADIENT_MULTIPLIER = 1600;
constexpr LONG ZSLGRADIENT_U = 1601;
constexpr LONG ZSLGRADIENT_V = 1602;
constexpr LONG ZSLGRADIENT_RADIAL = 1603;
constexpr LONG ZSLGRADIENT_DIRECTION = 1604;
constexpr LONG ZSLGRADIENT_COLOUR_1 = 1605;
constexpr LONG ZSLGRADIENT_COLOUR_2 = 1606;

// Normal (facing ratio).
constexpr LONG ZSLNORMAL_COLOUR_1 = 1600;
constexpr LONG ZSLNORMAL_COLOUR_2 = 1601;
