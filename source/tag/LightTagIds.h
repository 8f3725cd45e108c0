// Parameter ids of the light tag's settings container, its choice values and the description elements whose
// visibility the tag controls. The light export reads the same ids.
#pragma once

#include "c4d.h"

// Emission spectrum and the group of settings shown for each kind.
constexpr LONG LIGHTTAG_SPECTRUM = 1215;
constexpr LONG LIGHTTAG_SPECTRUM_PEAK = 1216;
constexpr LONG LIGHTTAG_SPECTRUM_RGB = 1217;
constexpr LONG LIGHTTAG_SPECTRUM_BLACKBODY = 1218;
constexpr LONG LIGHTTAG_SPECTRUM_UNIFORM = 1219;
constexpr LONG LIGHTTAG_BLACKBODY_GROUP = 1220;
constexpr LONG LIGHTTAG_RGB_GROUP = 1221;
constexpr LONG LIGHTTAG_UNIFORM_GROUP = 1222;
constexpr LONG LIGHTTAG_PEAK_GROUP = 1223;
constexpr LONG LIGHTTAG_BLACKBODY_TEMPERATURE = 1224;  // kelvin
constexpr LONG LIGHTTAG_BLACKBODY_GAIN = 1225;
constexpr LONG LIGHTTAG_UNIFORM_VALUE = 1226;
constexpr LONG LIGHTTAG_RGB_COLOUR = 1227;
constexpr LONG LIGHTTAG_RGB_GAMMA = 1228;
constexpr LONG LIGHTTAG_PEAK_MIN = 1231;
constexpr LONG LIGHTTAG_PEAK_WIDTH = 1232;
constexpr LONG LIGHTTAG_PEAK_VALUE = 1233;
constexpr LONG LIGHTTAG_BASE_VALUE = 1234;

// Light layer (one of ten); the RT edition has no layers and hides both.
constexpr LONG LIGHTTAG_LIGHT_LAYER_GROUP = 1236;
constexpr LONG LIGHTTAG_LIGHT_LAYER = 1313;

// Emission scale in photometric units.
constexpr LONG LIGHTTAG_USE_EMISSION_SCALE = 1312;
constexpr LONG LIGHTTAG_EMISSION_SCALE_MEASURE = 1300;
constexpr LONG LIGHTTAG_EMISSION_SCALE_VALUE = 1301;
constexpr LONG LIGHTTAG_MEASURE_LUMINOUS_FLUX = 1302;
constexpr LONG LIGHTTAG_MEASURE_LUMINOUS_INTENSITY = 1304;
constexpr LONG LIGHTTAG_MEASURE_LUMINANCE = 1305;
constexpr LONG LIGHTTAG_MEASURE_LUMINOUS_EMITTANCE = 1306;

// IES profile and its preview.
constexpr LONG LIGHTTAG_IES_PROFILE = 1307;
constexpr LONG LIGHTTAG_IES_FILE = 1308;
constexpr LONG LIGHTTAG_IES_PREVIEW_BUTTON = 1309;
constexpr LONG LIGHTTAG_IES_PREVIEW_DISPLAY = 1310;
constexpr LONG LIGHTTAG_IES_PREVIEW_IMAGE = 1311;  // the preview image's path; never shown
