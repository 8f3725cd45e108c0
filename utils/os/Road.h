// The road the OS layer was built for (the build option ZV_OS): Linux's own calls, or those of POSIX.
#pragma once

namespace OS {

// True on the Linux road; false on the POSIX one, where what only Linux offers says it cannot.
bool linuxRoad();

}  // namespace OS
