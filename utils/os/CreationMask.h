// The mask the system applies to the mode of the files and folders this process creates (its umask).
#pragma once

#include <sys/types.h>

namespace OS {

// The mask, read without changing it (umask() would change it for every thread for a moment); false when the
// system offers no such read.
bool creationMask(mode_t& mask);

}  // namespace OS
