// The host's standard material (Mmaterial): channels that the user switches on and off, each with its values
// and a shader link in the material's settings. A new standard material has every channel off.
#pragma once

#include "platform/host/HostTypes.h"

class BaseMaterial;

// Channels.
constexpr LONG CHANNEL_COLOR = 0;
constexpr LONG CHANNEL_LUMINANCE = 1;
constexpr LONG CHANNEL_TRANSPARENCY = 2;
constexpr LONG CHANNEL_REFLECTION = 3;
constexpr LONG CHANNEL_BUMP = 6;
constexpr LONG CHANNEL_ALPHA = 7;
constexpr LONG CHANNEL_SPECULAR = 8;
constexpr LONG CHANNEL_SPECULARCOLOR = 9;
constexpr LONG CHANNEL_DISPLACEMENT = 11;
constexpr LONG CHANNEL_NORMAL = 13;

// Values (colours are vectors, the rest reals unless noted).
constexpr LONG MATERIAL_COLOR_COLOR = 2100;
constexpr LONG MATERIAL_COLOR_BRIGHTNESS = 2101;
constexpr LONG MATERIAL_LUMINANCE_COLOR = 2300;
constexpr LONG MATERIAL_LUMINANCE_BRIGHTNESS = 2301;
constexpr LONG MATERIAL_TRANSPARENCY_COLOR = 2400;
constexpr LONG MATERIAL_TRANSPARENCY_BRIGHTNESS = 2401;
constexpr LONG MATERIAL_TRANSPARENCY_REFRACTION = 1005;
constexpr LONG MATERIAL_TRANSPARENCY_BLUR = 8020;
constexpr LONG MATERIAL_REFLECTION_BRIGHTNESS = 2501;
constexpr LONG MATERIAL_REFLECTION_BLUR = 8021;
// The specular highlight's width and height.
constexpr LONG MATERIAL_SPECULAR_WIDTH = 1016;
constexpr LONG MATERIAL_SPECULAR_HEIGHT = 1017;
// Integer: the illumination model; 2 is Oren-Nayar.
constexpr LONG MATERIAL_ILLUMINATION_MODEL = 1134;
constexpr LONG MATERIAL_ILLUMINATION_MODEL_ORENNAYAR = 2;
// Percent.
constexpr LONG MATERIAL_BUMP_STRENGTH = 1009;
constexpr LONG MATERIAL_DISPLACEMENT_STRENGTH = 1025;
// Bool: the alpha shader's value is the alpha itself (off: the alpha is its complement).
constexpr LONG MATERIAL_ALPHA_FLAG = 1014;

// Shader links (the colour channel's, MATERIAL_COLOR_SHADER 8000, lies in HostIds.h).
constexpr LONG MATERIAL_LUMINANCE_SHADER = 8002;
constexpr LONG MATERIAL_BUMP_SHADER = 8006;
constexpr LONG MATERIAL_ALPHA_SHADER = 8007;
constexpr LONG MATERIAL_SPECULAR_COLOR_SHADER = 8008;
constexpr LONG MATERIAL_DISPLACEMENT_SHADER = 8009;
constexpr LONG MATERIAL_NORMAL_SHADER = 8012;

// Whether the channel of a standard material is on; FALSE for a null material or another kind of material.
Bool GetChannelState(const BaseMaterial* mat, LONG channel);
// Switches a channel of a standard material on or off (other materials are left alone).
void SetChannelState(BaseMaterial* mat, LONG channel, Bool on);
