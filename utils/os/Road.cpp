/*
 * Tells at run time which branch ZV_OS_LINUX selected at build time.
 */
#include "utils/os/Road.h"

namespace OS {

#if defined(ZV_OS_LINUX)
bool linuxRoad() { return true; }
#else
bool linuxRoad() { return false; }
#endif

}  // namespace OS
