// Resource and gadget ids of the realtime preview dialog.
#pragma once

#include "c4d.h"
#include "res/c4d_symbols.h"
