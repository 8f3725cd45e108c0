// The plain way to write and read a file's bytes in one piece (POSIX open, write, read), the floor that the
// mesh and scene writers are compared with. The write goes to a temporary name beside the file and is renamed
// over it, as those writers do.
#pragma once

#include <string>

void writeBytesReplacing(const std::string& path, const std::string& bytes);
std::string readAllBytes(const std::string& path);
