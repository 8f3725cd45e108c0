// The camera tag's parameter ids (those the exporter reads, from its header) and the description elements
// whose visibility the tag controls.
#pragma once

#include "c4d.h"
#include "source/export/CameraTagIds.h"

// Groups of the tag's description.
constexpr LONG CAMERATAG_CAMERA_TONEMAP_GROUP = 1941;
constexpr LONG CAMERATAG_SCALE_GROUP = 1951;
constexpr LONG CAMERATAG_GENERATED_APERTURE_GROUP = 1972;
constexpr LONG CAMERATAG_APERTURE_IMAGE_GROUP = 1973;
constexpr LONG CAMERATAG_RENDER_REGION_GROUP = 1993;
// The group the response-function choice lies in.
constexpr LONG CAMERATAG_CRF_GROUP = 803;
