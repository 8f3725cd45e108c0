// The words and numbers of the host's small resource text formats (descriptions, dialog layouts).
#pragma once

#include "platform/host/HostTypes.h"

#include <optional>
#include <string>
#include <vector>

// Splits a line into words; a double-quoted word may hold spaces and the escapes \" and \\. FALSE for a quote
// that is not closed.
bool ResourceWords(const std::string& line, std::vector<std::string>& words);
// A whole word as a decimal integer, or as hexadecimal after "0x".
std::optional<LONG> ResourceLong(const std::string& word);
std::optional<Real> ResourceReal(const std::string& word);
