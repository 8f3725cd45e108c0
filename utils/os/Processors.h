// The processors this process may run on.
#pragma once

namespace OS {

// How many processors the calling thread may run on; 0 when the system does not say, and the caller takes the
// processors there are.
unsigned processorsWeMayRunOn();

}  // namespace OS
