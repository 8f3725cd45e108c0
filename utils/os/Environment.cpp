#include "utils/os/Environment.h"

#if defined(__APPLE__) && !defined(ZV_OS_LINUX)
#include <crt_externs.h>
#else
#include <unistd.h>

extern char** environ;
#endif

namespace OS {

#if defined(__APPLE__) && !defined(ZV_OS_LINUX)

// A bundle or shared library cannot reach the program's environ on macOS: _NSGetEnviron gives it.
char** environment() { return *_NSGetEnviron(); }

#else

char** environment() { return environ; }

#endif

}  // namespace OS
