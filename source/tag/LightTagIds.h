// Parameter ids of the light tag's settings container, its choice values and the description elements whose
// visibility the tag controls. The light export reads the same ids.
#pragma once

#include "c4d.h"
#include "res/description/tMyLightTag.h"
