// Random bytes from the system's source, fit for keys and names that no other process may foresee.
#pragma once

#include <cstddef>

namespace OS {

// Fills count bytes; false with errno when the system gives none.
bool randomBytes(void* bytes, size_t count);

}  // namespace OS
