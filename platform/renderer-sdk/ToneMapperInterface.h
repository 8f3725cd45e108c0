// The stand-in's "ToneMapperDLLAPI" object: tonemaps the render buffer it was initialised with into the 8-bit
// buffer (StandinPicture.h). By default a pass runs inside startTonemapping and is done at once; with
// ZORVAN_STANDIN_THREADS=1 it runs on a thread of its own and isTonemappingDone answers true once it has
// finished. Releasing it joins that thread.
#pragma once

#include "StandinRecords.h"

namespace ZorvanStandin {

// A new object with count 0.
ObjectHead* createToneMapper();

}  // namespace ZorvanStandin
