// Golden texts hold marks ($DIR and the like) where a test's own folders and names go.
#pragma once

#include <string>

namespace testsupport {

// The text with every occurrence of from replaced by to, left to right; replacements are not searched again.
inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace testsupport
