// The path of the program this process runs.
#pragma once

#include <cstddef>
#include <string>

namespace OS {

// The program's absolute path, when it fits in room bytes with a terminating zero. Empty with errno otherwise:
// ENAMETOOLONG when it does not fit (needed then holds the bytes it takes), ENOSYS when the system has no means to
// tell it.
std::string executablePath(size_t room, size_t& needed);

}  // namespace OS
