// Memory a process frees goes back to the system, and on a virtual machine the system may in turn hand it back to
// the host after a moment; the first touch of such memory then costs a fault in the host as well, several times
// what memory freed just before costs. What a measured run finds thus depends on what ran before it (a run right
// after one that freed large arrays takes them while they are still at hand, a run after one that kept its arrays
// does not). Touching and freeing the same amount of memory before every measured run puts each on the same
// terms: fresh memory it maps and the file pages it writes come from memory just freed.
#pragma once

#include <cstddef>

namespace FreedMemory {

// Maps so many bytes (huge pages asked for), touches every page and unmaps them.
void touchAndFree(std::size_t bytes);

}  // namespace FreedMemory
