// Every occurrence of a text replaced in another, in byte strings and in host Strings.
#pragma once

#include "c4d.h"

#include <string>

// Replaces every occurrence of search in text, going on after each inserted replacement; an empty search
// replaces nothing.
void replaceAll(std::string& text, const std::string& search, const std::string& replacement);
// Replaces every occurrence of search; the search resumes after each inserted replacement, and an empty
// search replaces nothing.
void replaceAll(String& text, const String& search, const String& replacement);
