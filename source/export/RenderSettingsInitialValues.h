// The parameters a new render-settings video post holds, as its initialisation writes them and the export
// reads them when the user changed nothing.
#pragma once

#include "c4d.h"

// cpuCount is the host's processor count, the initial number of render threads.
BaseContainer renderSettingsInitialValues(LONG cpuCount);
