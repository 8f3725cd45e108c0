// The scene writer's number formatting (StringUtils::doubleToString and the buffer form the element writers
// use, StringUtils::formatDouble) next to double-conversion alone, which gave every text before, and the
// standard library's shortest std::to_chars.
#pragma once

#include <string>

inline const std::string kNumberSubject = "number to text";

// Sides of kNumberSubject: "doubleToString", "formatDouble", "double-conversion", "std::to_chars",
// "std::to_chars + string"; the number of values on which doubleToString gives double-conversion's text lands
// in the items of the side "same text".
void registerNumberFormatCases();
