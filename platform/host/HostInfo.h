// What the host tells about itself: its version flags, preferences, clock and date.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/HostState.h"

// The host's version-type flags.
LONG GeGetVersionType();
// The number of processors of the machine, as the host counts them.
LONG GeGetProcessorCount();
// A copy of the host's world preferences (WPREF_UNITS_BASIC and others).
BaseContainer GetWorldContainer();
// Milliseconds on the host's clock.
LONG GeGetTimer();
// Waits the milliseconds on the host's clock: on the machine's clock a real sleep; on the fixed clock tests set,
// the clock moves on by that much at once (the calling thread only yields).
void GeSleep(LONG ms);
// The local date and time; FALSE, with t untouched, when the host cannot tell.
Bool DateTimeNow(tagDateTime& t);
