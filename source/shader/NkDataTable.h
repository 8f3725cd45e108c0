// The measured refractive (n/k) data files that the renderer ships: the custom material stores its choice as
// an index into this fixed list, and the material import maps file names to that index.
#pragma once

#include "c4d.h"

constexpr LONG NK_DATA_COUNT = 203;

// The file name at the index (from 0); null outside 0 to NK_DATA_COUNT - 1.
const char* nkDataName(LONG index);
// The index of the name, compared without regard to case; -1 when the list has no such name.
LONG findNkDataIndex(const String& name);
