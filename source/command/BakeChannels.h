// The channels of a custom material that the material bake turns into images, in the order in which they
// are baked and linked: the material's switch and shader link, the dialog's check box, the bake settings'
// flag and the suffix of the image file.
#pragma once

#include "c4d.h"

// Bake settings of the plug-in's own, beside the host's texture-bake settings: the output path (string) and
// the flags of the channels.
constexpr LONG BAKE_OUTPUT_PATH = 80001;
constexpr LONG BAKE_ALBEDO = 80002;
constexpr LONG BAKE_SIGMA = 80003;
constexpr LONG BAKE_EXPONENT = 80004;
constexpr LONG BAKE_BUMP = 80005;
constexpr LONG BAKE_DISPLACEMENT = 80006;
constexpr LONG BAKE_EMISSION = 80007;
constexpr LONG BAKE_BLEND = 80008;

// Gadgets of the bake dialog.
constexpr LONG IDC_BAKE_SHADERS_BUTTON = 10001;
constexpr LONG IDC_BAKE_ALBEDO = 10002;
constexpr LONG IDC_BAKE_EMISSION = 10003;
constexpr LONG IDC_BAKE_BUMP = 10004;
constexpr LONG IDC_BAKE_DISPLACEMENT = 10005;
constexpr LONG IDC_BAKE_EXPONENT = 10006;
constexpr LONG IDC_BAKE_SIGMA = 10007;
constexpr LONG IDC_BAKE_BLEND = 10008;
constexpr LONG IDC_BAKE_CHANNELS_GROUP = 10009;
constexpr LONG IDC_BAKE_GROUP = 10010;
constexpr LONG IDC_BAKE_RES_X = 10011;
constexpr LONG IDC_BAKE_RES_Y = 10012;
constexpr LONG IDC_BAKE_PIXEL_BORDER = 10013;
constexpr LONG IDC_BAKE_RES_X_LABEL = 10014;
constexpr LONG IDC_BAKE_RES_Y_LABEL = 10015;
constexpr LONG IDC_BAKE_PIXEL_BORDER_LABEL = 10016;
constexpr LONG IDC_BAKE_PATH = 10017;
constexpr LONG IDC_BAKE_BROWSE = 10018;
constexpr LONG IDC_BAKE_SUPER_SAMPLING_LABEL = 10019;
constexpr LONG IDC_BAKE_SUPER_SAMPLING = 10020;

struct BakeChannel {
  const char* name;
  LONG enableId;
  LONG shaderId;
  LONG checkBoxId;
  LONG flagId;
  const char* suffix;
  // Albedo and emission are saved in colour, the other channels as grey images.
  bool colour;
};

extern const BakeChannel kBakeChannels[7];
