// Parameter ids of the camera tag's settings container, its choice values and the description groups whose
// visibility the tag controls. The exporter reads the same ids from a copy of the tag's container.
#pragma once

#include "platform/host/HostTypes.h"

// White balance: the illuminant whose white point the image is balanced to.
constexpr LONG CAMERATAG_WHITE_BALANCE = 1917;
constexpr LONG CAMERATAG_WB_E = 1905;
constexpr LONG CAMERATAG_WB_D50 = 1906;
constexpr LONG CAMERATAG_WB_D55 = 1907;
constexpr LONG CAMERATAG_WB_D65 = 1908;
constexpr LONG CAMERATAG_WB_D75 = 1909;
constexpr LONG CAMERATAG_WB_A = 1910;
constexpr LONG CAMERATAG_WB_B = 1911;
constexpr LONG CAMERATAG_WB_C = 1912;
constexpr LONG CAMERATAG_WB_9300 = 1913;
constexpr LONG CAMERATAG_WB_F2 = 1914;
constexpr LONG CAMERATAG_WB_F7 = 1915;
constexpr LONG CAMERATAG_WB_F11 = 1916;

// Lens and exposure.
constexpr LONG CAMERATAG_AUTOFOCUS = 1925;
constexpr LONG CAMERATAG_SHUTTER_SPEED = 1926;  // the exposure lasts 1 / value seconds
constexpr LONG CAMERATAG_F_NUMBER = 1927;
constexpr LONG CAMERATAG_RESERVED_1996 = 1996;  // kept in the container, read by nothing

// Tone mapping.
constexpr LONG CAMERATAG_CAMERA_TONEMAP_GROUP = 1941;
constexpr LONG CAMERATAG_FILM_ISO = 1942;
constexpr LONG CAMERATAG_EV_ADJUST = 1943;
constexpr LONG CAMERATAG_CRF_FILE = 1944;  // transient: a response-function file the user picked
constexpr LONG CAMERATAG_TONEMAPPING = 1945;
constexpr LONG CAMERATAG_TONEMAPPING_LINEAR = 1946;
constexpr LONG CAMERATAG_TONEMAPPING_REINHARD = 1947;
constexpr LONG CAMERATAG_TONEMAPPING_CAMERA = 1948;
constexpr LONG CAMERATAG_SCALE = 1949;  // linear scale, and the Reinhard pre-scale
constexpr LONG CAMERATAG_POST_SCALE = 1950;
constexpr LONG CAMERATAG_SCALE_GROUP = 1951;
constexpr LONG CAMERATAG_BURN = 1952;
constexpr LONG CAMERATAG_CRF = 2001;  // index into the camera-response-function table
constexpr LONG CAMERATAG_CRF_GROUP = 803;

// Image settings.
constexpr LONG CAMERATAG_SUPER_SAMPLE_FACTOR = 1960;
constexpr LONG CAMERATAG_WATERMARK = 1961;
constexpr LONG CAMERATAG_INFO_OVERLAY = 1994;

// Aperture.
constexpr LONG CAMERATAG_APERTURE_SHAPE = 1963;
constexpr LONG CAMERATAG_APERTURE_CIRCULAR = 1964;
constexpr LONG CAMERATAG_APERTURE_GENERATED = 1965;
constexpr LONG CAMERATAG_APERTURE_IMAGE = 1966;
constexpr LONG CAMERATAG_BLADES = 1967;
constexpr LONG CAMERATAG_BLADE_OFFSET = 1968;
constexpr LONG CAMERATAG_BLADE_CURVATURE = 1969;
constexpr LONG CAMERATAG_START_ANGLE = 1970;
constexpr LONG CAMERATAG_APERTURE_IMAGE_FILE = 1971;
constexpr LONG CAMERATAG_GENERATED_APERTURE_GROUP = 1972;
constexpr LONG CAMERATAG_APERTURE_IMAGE_GROUP = 1973;

// Splat and downsize filters. 1975 is the fast box filter as a splat filter and the sharp one as a downsize
// filter.
constexpr LONG CAMERATAG_SPLAT_FILTER = 1977;
constexpr LONG CAMERATAG_DOWNSIZE_FILTER = 1978;
constexpr LONG CAMERATAG_FILTER_MN_CUBIC = 1974;
constexpr LONG CAMERATAG_FILTER_BOX = 1975;
constexpr LONG CAMERATAG_FILTER_GAUSSIAN = 1976;
constexpr LONG CAMERATAG_FILTER_RADIAL = 1998;
constexpr LONG CAMERATAG_SPLAT_RING = 1984;
constexpr LONG CAMERATAG_SPLAT_BLUR = 1985;
constexpr LONG CAMERATAG_DOWNSIZE_RING = 1986;
constexpr LONG CAMERATAG_DOWNSIZE_BLUR = 1987;
constexpr LONG CAMERATAG_DOWNSIZE_RADIUS = 1999;

// Diffraction.
constexpr LONG CAMERATAG_DIFFRACTION = 1962;
constexpr LONG CAMERATAG_DIFFRACTION_POST_PROCESS = 1982;
constexpr LONG CAMERATAG_DIFFRACTION_OFF = 1983;
constexpr LONG CAMERATAG_APERTURE_DIFFRACTION = 2000;

// Obstacle map.
constexpr LONG CAMERATAG_OBSTACLE_MAP = 1979;
constexpr LONG CAMERATAG_OBSTACLE_MAP_FILE = 1980;

// Render region, in image pixels; the corners may come in either order.
constexpr LONG CAMERATAG_RENDER_REGION = 1988;
constexpr LONG CAMERATAG_REGION_X1 = 1989;
constexpr LONG CAMERATAG_REGION_X2 = 1990;
constexpr LONG CAMERATAG_REGION_Y1 = 1991;
constexpr LONG CAMERATAG_REGION_Y2 = 1992;
constexpr LONG CAMERATAG_RENDER_REGION_GROUP = 1993;
