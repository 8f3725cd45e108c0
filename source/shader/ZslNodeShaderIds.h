// Parameter ids of the four ZSL node shaders (descriptions "xzslnoise", "xzslblend", "xzslgradient" and
// "xzslnormal"). The ids of different shaders overlap; each shader only reads its own.
#pragma once

#include "c4d.h"
#include "res/description/xzslblend.h"
#include "res/description/xzslgradient.h"
#include "res/description/xzslnoise.h"
#include "res/description/xzslnormal.h"
