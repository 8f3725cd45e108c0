// The camera tag's parameter ids (those the exporter reads, from its header) and the description elements
// whose visibility the tag controls.
#pragma once

#include "c4d.h"
#include "res/description/TCameraTag.h"
#include "source/export/CameraTagIds.h"
