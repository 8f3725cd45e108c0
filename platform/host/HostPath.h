// The file-system path of a host file name (UTF-8 bytes), for the host's own file access.
#pragma once

#include "platform/host/Filename.h"

#include <string>

std::string HostPath(const Filename& file);
std::string HostUtf8(const String& text);

// Host side: the folder of the host's content library, which file names beginning "preset://" name (the
// rest of the name is the path inside it, a slash or a backslash separating folders); empty (the start) makes
// such names refer to nothing.
void HostSetPresetLibrary(const std::string& folder);
