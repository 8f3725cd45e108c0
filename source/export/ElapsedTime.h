// The time passed since a reading of the host's millisecond clock, as the export's console lines show it.
#pragma once

#include "c4d.h"

// Seconds only: "0.004 s". Otherwise whole minutes and the seconds left: "1 m, 1.500 s" (also "0 m, ..."
// below a minute). Seconds have three decimals.
String formatElapsedTime(LONG startMs, Bool secondsOnly);
