// The scene writer's number formatting (StringUtils::doubleToString, shortest round trip through
// double-conversion) next to the standard library's shortest std::to_chars.
#pragma once

#include <string>

// Rows: "doubleToString", "std::to_chars", "std::to_chars + string"; the share of values on which the two texts
// agree lands in the items of "texts agree" (per million).
void registerNumberFormatCases();
