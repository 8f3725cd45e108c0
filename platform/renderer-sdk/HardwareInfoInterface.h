// The stand-in's "HardwareInfoDLLAPI" object: slot 2 answers the GPU device query with a counted device list
// built from the devices the test configured (StandinControl.h).
#pragma once

#include "StandinRecords.h"

namespace ZorvanStandin {

// A new object with count 0; the module's hold brings it to 1 and its release at 0 deletes it.
ObjectHead* createHardwareInfo();

}  // namespace ZorvanStandin
