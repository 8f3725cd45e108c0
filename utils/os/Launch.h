// Programs started with none of this process's open files but the standard three.
#pragma once

#include <spawn.h>

namespace OS {

// Adds to the settings of a posix_spawn what closes, in the program started, every descriptor above the standard
// input, output and error; flags are the attribute flags the caller sets afterwards, and may gain one. Returns 0 or
// the error of posix_spawn's calls.
int closeOthersAtLaunch(posix_spawn_file_actions_t& actions, short& flags);

}  // namespace OS
