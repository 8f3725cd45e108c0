// The file-system path of a host file name (UTF-8 bytes), for the host's own file access.
#pragma once

#include "platform/host/Filename.h"

#include <string>

std::string HostPath(const Filename& file);
std::string HostUtf8(const String& text);
