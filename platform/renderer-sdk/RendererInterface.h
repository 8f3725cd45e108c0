// The stand-in's "ZorvanInterface" object: renders the deterministic picture of StandinPicture.h into the render
// buffer it is initialised with. By default it renders on the caller's thread, one pass each time the samples per
// pixel are asked for while it renders (so a test drives it pass by pass); with ZORVAN_STANDIN_THREADS=1 it
// renders on a thread of its own from startRendering until stopRendering, as the real library does. Time is
// virtual: one second per pass. Releasing it stops and joins its thread.
#pragma once

#include "StandinRecords.h"

namespace ZorvanStandin {

// A new object with count 0.
ObjectHead* createRenderer();

}  // namespace ZorvanStandin
